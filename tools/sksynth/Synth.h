// The synthesiser: a text description of a sound rendered to 16-bit PCM.
//
// One statement per line ("#" after a blank starts a comment; ";" also separates statements on one line):
//   rate 44100 | channels 2 | length SECONDS | tempo BPM | loudness DBFS | peak DBFS | loop
//   echo delay=S feedback=F mix=M
//   tone  wave=sine|triangle|square|saw|organ|bell freq=HZ|note=C5 [to=HZ] at=S dur=S amp=A
//         attack=S decay=S sustain=L release=S pan=P vib=RATE:SEMITONES lowpass=HZ highpass=HZ
//   noise at=S dur=S amp=A (envelope, pan and filters as for tone)
//   seq   notes=C4,E4+G4,-,... step=S (the tone keys; dur defaults to step; repeat=N plays the list N times)
// Times take an optional "b" suffix meaning beats of the tempo. The result is scaled so that its loudest
// 100 ms has the RMS given by "loudness" (default -18 dBFS), or, with "peak", so that its highest sample is at
// that level; it never peaks above -1 dBFS. With "loop" the
// sound's tail wraps into its start, so it repeats without a seam.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct TSynthResult {
    int rate = 44100;
    int channels = 2;
    std::vector<int16_t> pcm; // Interleaved
    double gainDb = 0.0;      // Applied by the loudness step
};

// Renders the description; false with a message naming the line on a mistake.
bool Synthesise(const std::string& description, TSynthResult& result, std::string& error);
