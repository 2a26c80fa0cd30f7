-- Run by ardour7-lua: a session on the dummy audio engine with one MIDI
-- track whose instrument is PELQA, saved so that Ardour's window can load
-- it. Prints the route's and the plug-in's ids for the stage script.
local folder = os.getenv("PELQA_SESSION_DIR")
AudioEngine:set_backend("None (Dummy)", "", "")
assert(create_session(folder, "editor", 44100), "no session")
local tracks = Session:new_midi_track(ARDOUR.ChanCount(ARDOUR.DataType("midi"), 1),
	ARDOUR.ChanCount(ARDOUR.DataType("audio"), 2), true, ARDOUR.PluginInfo(), nil, nil, 1,
	"Synth", ARDOUR.PresentationInfo.max_order, ARDOUR.TrackMode.Normal, true, false)
local track = tracks:front()
-- As in play.lua: the track's ports must be set up before an instrument goes in.
ARDOUR.LuaAPI.usleep(500000)
local synth = ARDOUR.LuaAPI.new_plugin(Session, "PELQA", ARDOUR.PluginType.LXVST, "")
assert(not synth:isnil(), "Ardour does not know PELQA")
track:add_processor_by_index(synth, 0, nil, true)
print("ids " .. track:to_stateful():id():to_s() .. " " .. track:nth_plugin(0):to_stateful():id():to_s())
Session:save_state("", false, false, false, false, false)
