ardour {
	["type"]    = "dsp",
	name        = "PELQA Test Chord",
	category    = "Utility",
	license     = "MIT",
	author      = "PELQA tests",
	description = [[Plays a C major chord from the first cycle on.]]
}

function dsp_ioconfig ()
	return { { midi_in = 1, midi_out = 1, audio_in = 0, audio_out = 0 } }
end

function dsp_has_midi_input () return true end
function dsp_has_midi_output () return true end

local played = false

function dsp_run (_, _, n_samples)
	assert (type (midiout) == "table")
	local cnt = 1
	for _, b in pairs (midiin) do
		midiout[cnt] = b
		cnt = cnt + 1
	end
	if not played then
		for _, note in ipairs ({ 48, 60, 64, 67 }) do
			midiout[cnt] = { time = 1, data = { 0x90, note, 100 } }
			cnt = cnt + 1
		end
		played = true
	end
end
