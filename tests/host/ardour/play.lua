-- Run by ardour7-lua: a session on the dummy audio engine, one MIDI track
-- with PELQA as its instrument, and a chord played into it by a small Lua
-- MIDI processor in front of the instrument. Prints the master's peak level
-- in dBFS before and after the chord, one line each, for the stage script.
local folder = os.getenv("PELQA_SESSION_DIR")
AudioEngine:set_backend("None (Dummy)", "", "")
assert(create_session(folder, "host-play", 44100), "no session")

local tracks = Session:new_midi_track(ARDOUR.ChanCount(ARDOUR.DataType("midi"), 1),
	ARDOUR.ChanCount(ARDOUR.DataType("audio"), 2), true, ARDOUR.PluginInfo(), nil, nil, 1,
	"Synth", ARDOUR.PresentationInfo.max_order, ARDOUR.TrackMode.Normal, true, false)
local track = tracks:front()
-- Ardour finishes setting up a new track's ports on threads of its own;
-- reconfiguring the outputs for an instrument before that is done makes it
-- register the same port twice and abort (seen with a plug-in that opens
-- in a few milliseconds), so the instrument goes in a moment later.
ARDOUR.LuaAPI.usleep(500000)
local synth = ARDOUR.LuaAPI.new_plugin(Session, "PELQA", ARDOUR.PluginType.LXVST, "")
assert(not synth:isnil(), "Ardour does not know PELQA")
track:add_processor_by_index(synth, 0, nil, true)
print("instrument " .. track:nth_plugin(0):name())

local function loudest(seconds)
	local peak = -math.huge
	for _ = 1, seconds * 10 do
		ARDOUR.LuaAPI.usleep(100000)
		local level = Session:master_out():peak_meter():meter_level(0, ARDOUR.MeterType.MeterPeak)
		if level > peak then peak = level end
	end
	return peak
end

print("before " .. loudest(0.5))
local chord = ARDOUR.LuaAPI.new_luaproc(Session, "PELQA Test Chord")
assert(not chord:isnil(), "no chord processor")
track:add_processor_by_index(chord, 0, nil, true)
print("after " .. loudest(1))
