// The Standard MIDI File reader on small hand-made files.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>

#include "tests/tools/SmfBytes.h"
#include "tools/MidiFile.h"

using smfbytes::Bytes;
using smfbytes::file;
using smfbytes::track;

namespace {

// Copies only the first size bytes of the message, so a whole message can be compared against an
// expected byte list in one check.
std::vector<uint8_t> bytesOf(const midi::Message& m) {
    return std::vector<uint8_t>(m.data, m.data + m.size);
}

}  // namespace

TEST(MidiFile, FormatZeroWithRunningStatusAndDefaultTempo) {
    // 96 ticks per quarter at the default 120 bpm: one tick is 1/192 s.
    const midi::Song song = midi::parse(file(0, 96, {track({
        0x00, 0x91, 60, 100,  // note on, channel 2
        0x60, 62, 90,         // running status: another note on, 0.5 s later
        0x00, 0xC1, 7,        // program change: one data byte
        0x30, 60,             // running status after a one-byte message keeps its length
        0x00, 0xFF, 0x2F, 0x00,
    })}));
    EXPECT_EQ(song.format, 0);
    ASSERT_EQ(song.messages.size(), 4u);
    EXPECT_EQ(bytesOf(song.messages[0]), (std::vector<uint8_t>{0x91, 60, 100}));
    EXPECT_EQ(bytesOf(song.messages[1]), (std::vector<uint8_t>{0x91, 62, 90}));
    // The delta 0x60 is 96 ticks, and 96 ticks at 1/192 s each come to 0.5 s.
    EXPECT_DOUBLE_EQ(song.messages[1].seconds, 0.5);
    EXPECT_EQ(bytesOf(song.messages[2]), (std::vector<uint8_t>{0xC1, 7}));
    // After the one-byte program change, running status still reads a single data byte, so 60
    // becomes a second program change rather than a note.
    EXPECT_EQ(bytesOf(song.messages[3]), (std::vector<uint8_t>{0xC1, 60}));
    // The delta 0x30 is 48 ticks, or 0.25 s, which added to the 0.5 s before gives 0.75 s.
    EXPECT_DOUBLE_EQ(song.messages[3].seconds, 0.75);
    // The end-of-track event comes at delta 0, so it adds no time beyond the last message.
    EXPECT_DOUBLE_EQ(song.lengthSeconds, 0.75);
}

TEST(MidiFile, TempoTrackOfFormatOneAppliesToEveryTrack) {
    const Bytes tempoTrack = track({
        0x00, 0xFF, 0x51, 0x03, 0x07, 0xA1, 0x20,  // 500000 us per quarter
        0x60, 0xFF, 0x51, 0x03, 0x03, 0xD0, 0x90,  // at tick 96: 250000 (240 bpm)
        0x00, 0xFF, 0x2F, 0x00,
    });
    const Bytes notes = track({
        0x00, 0xFF, 0x03, 0x04, 'B', 'a', 's', 's',  // track name: skipped
        0x00, 0xF0, 0x03, 0x7E, 0x7F, 0xF7,        // system exclusive: skipped
        0x81, 0x40, 0x90, 40, 100,                 // tick 192 (two-byte delta)
        0x60, 0x80, 40, 0,                         // tick 288
        0x00, 0xFF, 0x2F, 0x00,
    });
    const midi::Song song = midi::parse(file(1, 96, {tempoTrack, notes}));
    EXPECT_EQ(song.trackCount, 2);
    // Both tempo events count, including the one at tick 0.
    EXPECT_EQ(song.tempoChanges, 2);
    // The tempo, name, system exclusive and end-of-track events are not messages, which leaves the
    // note on and the note off.
    ASSERT_EQ(song.messages.size(), 2u);
    // The first 96 ticks run at 500000 us per quarter (0.5 s). The delta 0x81 0x40 is 128 + 64 =
    // 192 ticks, so the second 96 ticks run at 250000 us (0.25 s).
    EXPECT_DOUBLE_EQ(song.messages[0].seconds, 0.5 + 0.25);
    // The note off at tick 288 is 96 more ticks at the faster tempo, which adds 0.25 s.
    EXPECT_DOUBLE_EQ(song.messages[1].seconds, 0.5 + 0.25 + 0.25);
    // A message keeps the index of the track chunk it came from, and the notes sit in the second
    // chunk.
    EXPECT_EQ(song.messages[0].track, 1);
}

TEST(MidiFile, MessagesAtOneTickKeepTrackThenFileOrder) {
    // Track 0 has its on and off both at tick 16. Track 1 has 70 at tick 0 and 60 at tick 16, so
    // tick 16 holds three messages from two tracks.
    const midi::Song song = midi::parse(file(1, 96, {
        track({0x10, 0x90, 50, 1, 0x00, 0x80, 50, 0}),
        track({0x00, 0x90, 70, 1, 0x10, 0x90, 60, 1}),
    }));
    ASSERT_EQ(song.messages.size(), 4u);
    EXPECT_EQ(song.messages[0].data[1], 70);
    EXPECT_EQ(song.messages[1].data[1], 50);  // track 0 before track 1 at tick 16
    EXPECT_EQ(song.messages[1].data[0], 0x90);
    EXPECT_EQ(song.messages[2].data[0], 0x80);  // and in file order within a track
    EXPECT_EQ(song.messages[3].data[1], 60);
}

// The delta 0x87 0x68 is 7 * 128 + 104 = 1000 ticks. At 25 * 40 ticks per second that is exactly 1
// s, whatever the tempo event says.
TEST(MidiFile, SmpteDivisionCountsTicksPerFrame) {
    // 25 frames of 40 ticks: 1000 ticks per second, tempo events ignored.
    const midi::Song song = midi::parse(file(0, 0xE728, {track({
        0x00, 0xFF, 0x51, 0x03, 0x01, 0x00, 0x00,
        0x87, 0x68, 0x90, 60, 100,  // 1000 ticks
    })}));
    ASSERT_EQ(song.messages.size(), 1u);
    EXPECT_DOUBLE_EQ(song.messages[0].seconds, 1.0);
}

TEST(MidiFile, RiffWrapperAndUnknownChunksAreAccepted) {
    Bytes smf = file(0, 96, {smfbytes::chunk("XFIH", {1, 2, 3}), track({0x00, 0x90, 60, 100})},
                     1);
    // The RIFF size is left at zero, and the RMID form carries the file in a "data" chunk whose
    // length is filled in next.
    Bytes riff = {'R', 'I', 'F', 'F', 0, 0, 0, 0, 'R', 'M', 'I', 'D', 'd', 'a', 't', 'a'};
    const uint32_t n = uint32_t(smf.size());
    // The chunk length is written little-endian, low byte first, as RIFF stores it.
    for (int i = 0; i < 4; ++i) riff.push_back(uint8_t(n >> (8 * i)));
    riff.insert(riff.end(), smf.begin(), smf.end());
    const midi::Song song = midi::parse(riff);
    ASSERT_EQ(song.messages.size(), 1u);
    EXPECT_EQ(song.messages[0].data[1], 60);
}

TEST(MidiFile, MalformedFilesAreRefused) {
    const Bytes good = track({0x00, 0x90, 60, 100});
    Bytes truncated = file(0, 96, {good});
    // Cutting two bytes leaves the track chunk declaring more bytes than the file still holds.
    truncated.resize(truncated.size() - 2);
    // The header declares 6 bytes of body, but only 2 follow.
    Bytes shortHeader = {'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 0};
    const struct {
        const char* what;
        Bytes bytes;
    } cases[] = {
        {"empty", {}},
        {"no header", Bytes{'R', 'I', 'F', 'F', 0, 0, 0, 0, 'W', 'A', 'V', 'E', 0, 0}},
        {"text", Bytes{'h', 'e', 'l', 'l', 'o', ' ', 'w', 'o', 'r', 'l', 'd', '\n'}},
        {"short header", shortHeader},
        {"truncated track", truncated},
        {"missing track", file(1, 96, {good}, 2)},
        {"format 2", file(2, 96, {good})},
        {"format 0 with two tracks", file(0, 96, {good, good})},
        {"no tracks", file(1, 96, {})},
        {"division 0", file(0, 0, {good})},
        {"five-byte delta", file(0, 96, {track({0x81, 0x81, 0x81, 0x81, 0x01, 0x90, 1, 1})})},
        {"data without status", file(0, 96, {track({0x00, 60, 100})})},
        {"status where data belongs", file(0, 96, {track({0x00, 0x90, 60, 0x90})})},
        {"event cut off", file(0, 96, {track({0x00, 0x90, 60})})},
        {"meta longer than track", file(0, 96, {track({0x00, 0xFF, 0x01, 0x10, 'a'})})},
        {"tempo of zero", file(0, 96, {track({0x00, 0xFF, 0x51, 0x03, 0, 0, 0})})},
        {"system common byte", file(0, 96, {track({0x00, 0xF2, 0, 0})})},
        {"bad SMPTE rate", file(0, 0xE528, {good})},
    };
    for (const auto& c : cases) {
        // Each case must fail with FileError in particular; any other exception, or no exception
        // at all, fails the test.
        EXPECT_THROW(midi::parse(c.bytes), midi::FileError) << c.what;
    }
}

TEST(MidiFile, LoadReportsUnreadablePaths) {
    EXPECT_THROW(midi::load("/nonexistent/song.mid"), midi::FileError);
    // The path exists but is a directory, so it still has to be reported as unreadable.
    EXPECT_THROW(midi::load("/tmp"), midi::FileError);

    // The file is written under the test temp directory and removed again once the check is done.
    const std::string path = ::testing::TempDir() + "midi_file_load_test.mid";
    const Bytes bytes = file(0, 96, {track({0x00, 0x90, 60, 100})});
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    EXPECT_EQ(midi::load(path).messages.size(), 1u);
    std::remove(path.c_str());
}

TEST(MidiFile, DamagedFilesAreRefusedOrReadNeverOverrun) {
    // Every byte of a real song changed in turn, and cuts at every length:
    // each must parse or throw FileError (run under the sanitizers, this
    // also shows reads past the end).
    const Bytes song = file(1, 96, {track({0x00, 0xFF, 0x51, 0x03, 0x07, 0xA1, 0x20, 0x00, 0xF0,
                                           0x02, 0x01, 0xF7, 0x00, 0xFF, 0x2F, 0x00}),
                                    track({0x00, 0xC0, 0x07, 0x00, 0x90, 60, 100, 0x60, 62, 90,
                                           0x83, 0x00, 0x80, 60, 0, 0x00, 0xE0, 0x00, 0x40,
                                           0x00, 0xFF, 0x2F, 0x00})});
    int refused = 0;
    for (size_t at = 0; at <= song.size(); ++at) {
        // The value -1 stands for truncating the file at this position instead of overwriting a
        // byte.
        for (int value : {0x00, 0x7F, 0x80, 0xF0, 0xFF, -1}) {
            Bytes damaged = song;
            if (value < 0)
                damaged.resize(at);  // cut off here
            else if (at < damaged.size())
                damaged[at] = uint8_t(value);
            try {
                midi::parse(damaged);
            } catch (const midi::FileError&) {
                ++refused;
            }
        }
    }
    // Requiring at least one refusal shows that the damage actually reached the parser's checks.
    EXPECT_GT(refused, 0);
}

// A song's memory is bounded by a message count: at the limit it loads,
// one more message and it is refused with the reason.
TEST(MidiFile, SongsAboveTheMessageLimitAreRefused) {
    for (const size_t count : {midi::kMaxMessages, midi::kMaxMessages + 1}) {
        Bytes body = {0x00, 0x90, 60, 100};
        // The body comes to 4 + 3 * (count - 1) bytes, which stays within this reservation.
        body.reserve(3 * count + 4);
        // The first message carries a full status byte, and each later one uses running status at
        // 3 bytes (delta, key, velocity), so the body holds exactly count messages.
        for (size_t i = 1; i < count; ++i) body.insert(body.end(), {0x00, 60, 100});
        const Bytes song = file(0, 96, {smfbytes::chunk("MTrk", body)});
        if (count == midi::kMaxMessages) {
            EXPECT_EQ(midi::parse(song).messages.size(), count);
        } else {
            try {
                midi::parse(song);
                ADD_FAILURE() << "a song of " << count << " messages was read";
            } catch (const midi::FileError& e) {
                // The refusal must give its reason, so the message has to contain "at most" for
                // the limit that was exceeded.
                EXPECT_NE(std::string(e.what()).find("at most"), std::string::npos) << e.what();
            }
        }
    }
}
