// The synthesiser: parsing the description, rendering voices with envelopes and filters, echo, loop folding
// and loudness.
#include "Synth.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <map>
#include <numbers>
#include <sstream>

namespace {

constexpr double kPi = std::numbers::pi;

// A voice is one note or noise burst. Its times are seconds once Time() has turned beats into
// seconds, amp is a linear factor, and freq and to are in hertz.
struct TVoice {
    std::string wave = "sine";
    double freq = 440.0, to = 0.0; // to: end frequency of a glide (0 none)
    double at = 0.0, dur = 0.1, amp = 1.0;
    double attack = 0.005, decay = 0.0, sustain = 1.0, release = 0.05;
    double pan = 0.0, vibRate = 0.0, vibDepth = 0.0, lowpass = 0.0, highpass = 0.0;
};

// TParser fills the scene statement by statement, so later statements see earlier settings such as
// the tempo.
struct TScene {
    int rate = 44100, channels = 2;
    double length = 0.0, tempo = 120.0, loudness = -18.0;
    // With "peak", the sound's highest sample sits at this level instead (the loudness is not used).
    bool byPeak = false;
    double peak = -6.0;
    bool loop = false;
    double echoDelay = 0.0, echoFeedback = 0.0, echoMix = 0.0;
    std::vector<TVoice> voices;
};

// Frequency of a note name such as "A4", "C#5", "Bb3"; 0 when it is not one.
double NoteFrequency(const std::string& name) {
    // Semitone offsets from A within one octave; C lies 9 below A.
    static const std::map<char, int> steps = {{'C', -9}, {'D', -7}, {'E', -5}, {'F', -4},
                                              {'G', -2}, {'A', 0},  {'B', 2}};
    if (name.size() < 2 || !steps.count(char(std::toupper(name[0]))))
        return 0.0;
    int semis = steps.at(char(std::toupper(name[0])));
    size_t i = 1;
    for (; i < name.size() && (name[i] == '#' || name[i] == 'b'); ++i)
        semis += name[i] == '#' ? 1 : -1;
    if (i >= name.size() || !std::isdigit(static_cast<unsigned char>(name[i])))
        return 0.0;
    int octave = std::atoi(name.c_str() + i);
    // Example: "C#5" gives -9+1 = -8 semitones, plus 12 for octave 5, so 440·2^(4/12) ≈ 554.4 Hz.
    // "A4" gives 440.
    return 440.0 * std::pow(2.0, (semis + 12 * (octave - 4)) / 12.0);
}

// Turns one statement into scene settings or voices. mError keeps the last mistake while parsing
// carries on, and Line reports it at the end.
class TParser {
public:
    explicit TParser(TScene& scene) : mScene(scene) {}

    bool Line(const std::string& text, std::string& error) {
        std::istringstream in(text);
        std::string word;
        if (!(in >> word))
            return true;
        std::map<std::string, std::string> keys;
        std::vector<std::string> plain;
        // Tokens with "=" become keys, and a repeated key keeps its last value. The rest are plain
        // words, and the single-value statements use only the first.
        for (std::string token; in >> token;) {
            size_t eq = token.find('=');
            if (eq == std::string::npos)
                plain.push_back(token);
            else
                keys[token.substr(0, eq)] = token.substr(eq + 1);
        }
        // Cleared for each statement so that an earlier mistake does not carry into this one.
        mError.clear();
        if (word == "rate")
            mScene.rate = int(Number(First(plain)));
        else if (word == "channels")
            mScene.channels = int(Number(First(plain)));
        else if (word == "length")
            mScene.length = Time(First(plain));
        else if (word == "tempo")
            mScene.tempo = Number(First(plain));
        else if (word == "loudness")
            mScene.loudness = Number(First(plain));
        else if (word == "peak") {
            mScene.byPeak = true;
            mScene.peak = Number(First(plain));
        } else if (word == "loop")
            mScene.loop = true;
        else if (word == "echo") {
            mScene.echoDelay = Time(Get(keys, "delay", "0.2"));
            mScene.echoFeedback = Number(Get(keys, "feedback", "0.3"));
            mScene.echoMix = Number(Get(keys, "mix", "0.3"));
        } else if (word == "tone" || word == "noise") {
            TVoice voice = Voice(keys);
            if (word == "noise")
                voice.wave = "noise";
            mScene.voices.push_back(voice);
        } else if (word == "seq") {
            Sequence(keys);
        } else {
            mError = "unknown statement \"" + word + "\"";
        }
        error = mError;
        return mError.empty();
    }

private:
    static std::string First(const std::vector<std::string>& plain) { return plain.empty() ? "" : plain[0]; }
    static std::string Get(const std::map<std::string, std::string>& keys, const char* key, const char* fallback) {
        auto it = keys.find(key);
        return it == keys.end() ? fallback : it->second;
    }

    // strtod must use up the whole text. On failure the partial value is still returned, but
    // mError makes the statement fail.
    double Number(const std::string& text) {
        char* end = nullptr;
        double value = std::strtod(text.c_str(), &end);
        if (text.empty() || *end != '\0')
            mError = "not a number: \"" + text + "\"";
        return value;
    }

    // Seconds, or beats with a "b" suffix.
    double Time(const std::string& text) {
        if (!text.empty() && text.back() == 'b')
            return Number(text.substr(0, text.size() - 1)) * 60.0 / mScene.tempo;
        return Number(text);
    }

    double Frequency(const std::string& text) {
        double note = NoteFrequency(text);
        // A note name wins over a number. "440" is not a note, because its first character is not
        // a note letter.
        return note > 0.0 ? note : Number(text);
    }

    TVoice Voice(const std::map<std::string, std::string>& keys) {
        TVoice v;
        // Keys are visited in the map's alphabetical order. notes, step and repeat are passed over
        // here so that Sequence can reuse this method for its tone keys.
        for (const auto& [key, value] : keys) {
            if (key == "wave")
                v.wave = value;
            else if (key == "freq" || key == "note")
                v.freq = Frequency(value);
            else if (key == "to")
                v.to = Frequency(value);
            else if (key == "at")
                v.at = Time(value);
            else if (key == "dur")
                v.dur = Time(value);
            else if (key == "amp")
                v.amp = Number(value);
            else if (key == "attack")
                v.attack = Time(value);
            else if (key == "decay")
                v.decay = Time(value);
            else if (key == "sustain")
                v.sustain = Number(value);
            else if (key == "release")
                v.release = Time(value);
            else if (key == "pan")
                v.pan = std::clamp(Number(value), -1.0, 1.0);
            else if (key == "vib") {
                size_t colon = value.find(':');
                v.vibRate = Number(value.substr(0, colon));
                // "vib=5:0.5" means a 5 Hz swing of half a semitone. Without a colon the depth is
                // 0.1 semitone.
                v.vibDepth = colon == std::string::npos ? 0.1 : Number(value.substr(colon + 1));
            } else if (key == "lowpass")
                v.lowpass = Number(value);
            else if (key == "highpass")
                v.highpass = Number(value);
            else if (key != "notes" && key != "step" && key != "repeat")
                mError = "unknown key \"" + key + "\"";
        }
        static const char* waves[] = {"sine", "triangle", "square", "saw", "organ", "bell", "noise"};
        // The wave is checked after all keys, so the default and any wave key are both covered.
        // "noise" is accepted as a tone wave.
        if (std::find(std::begin(waves), std::end(waves), v.wave) == std::end(waves))
            mError = "unknown wave \"" + v.wave + "\"";
        return v;
    }

    // A list of notes ("-" a rest, "C4+E4" a chord) one step apart, from the voice's start on.
    void Sequence(const std::map<std::string, std::string>& keys) {
        TVoice base = Voice(keys);
        double step = Time(Get(keys, "step", "0.25"));
        // Without an explicit dur, each note lasts exactly one step.
        if (!keys.count("dur"))
            base.dur = step;
        // A repeat below 1, including a non-number read as 0, is raised to 1.
        int repeat = std::max(1, int(Number(Get(keys, "repeat", "1"))));
        std::vector<std::string> notes;
        std::stringstream list(Get(keys, "notes", ""));
        for (std::string note; std::getline(list, note, ',');)
            notes.push_back(note);
        double at = base.at;
        // Example: notes=C4,E4+G4,- step=0.25 repeat=2 puts C4 at 0, E4 and G4 together at 0.25, a
        // rest at 0.5, then C4 again at 0.75. Rests and empty entries still move the time on.
        for (int r = 0; r < repeat; ++r)
            for (const std::string& note : notes) {
                std::stringstream chord(note);
                for (std::string one; std::getline(chord, one, '+');) {
                    if (one == "-" || one.empty())
                        continue;
                    TVoice v = base;
                    v.at = at;
                    v.freq = Frequency(one);
                    mScene.voices.push_back(v);
                }
                at += step;
            }
    }

    TScene& mScene;
    std::string mError;
};

// A small deterministic noise source (xorshift), so the same description gives the same sound.
struct TNoise {
    // Xorshift from a nonzero seed never reaches zero. All voices share this state in render
    // order, so adding a voice changes the noise of every voice after it.
    uint32_t state = 0x9e3779b9u;
    double Next() {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        // Dividing by 2^31 and subtracting 1 maps the 32-bit state onto [-1, 1).
        return double(state) / 2147483648.0 - 1.0;
    }
};

double Wave(const std::string& wave, double phase, TNoise& noise) {
    // Only the fractional part of the phase counts, so the phase may grow without bound; x runs
    // from 0 to 1 over one cycle.
    double x = phase - std::floor(phase);
    if (wave == "sine")
        return std::sin(2 * kPi * x);
    if (wave == "triangle")
        return 1.0 - 4.0 * std::abs(x - 0.5);
    if (wave == "square")
        return x < 0.5 ? 0.7 : -0.7;
    if (wave == "saw")
        return 0.7 * (2.0 * x - 1.0);
    if (wave == "organ")
        return (std::sin(2 * kPi * x) + 0.5 * std::sin(4 * kPi * x) + 0.25 * std::sin(6 * kPi * x)) / 1.4;
    // Any other name, "noise" included, draws white noise. "bell" never reaches here, because
    // Render makes bells itself.
    return noise.Next();
}

// The envelope rises linearly from 0 to 1 over the attack, falls linearly to sustain over the
// decay, and holds until dur. It then fades linearly to zero over the release. A zero attack,
// decay or release skips that stage instead of dividing by zero.
double Envelope(const TVoice& v, double t) {
    if (t < 0.0)
        return 0.0;
    double level;
    if (t < v.attack)
        level = t / v.attack;
    else if (t < v.attack + v.decay)
        level = 1.0 - (1.0 - v.sustain) * (t - v.attack) / v.decay;
    else
        level = v.sustain;
    if (t > v.dur) {
        double r = t - v.dur;
        // The fade scales the level reached at time t. With sustain 0.5, halfway through the
        // release gives 0.25.
        level = r >= v.release ? 0.0 : level * (1.0 - r / v.release);
    }
    return level;
}

// Adds one voice into the stereo mix.
void Render(const TVoice& v, int rate, std::vector<double>& mix, TNoise& noise) {
    // Times become frame counts by truncation. The voice spans dur plus release so that its fade
    // is heard.
    size_t start = size_t(v.at * rate);
    size_t frames = size_t((v.dur + v.release) * rate);
    // Equal-power pan scaled by √2: the centre gives 1 on both sides, and pan -1 gives about 1.414
    // left and 0 right.
    double left = std::cos((v.pan + 1.0) * kPi / 4.0) * std::sqrt(2.0);
    double right = std::sin((v.pan + 1.0) * kPi / 4.0) * std::sqrt(2.0);
    double phase = 0.0;
    double low = 0.0, highIn = 0.0, highOut = 0.0;
    // One-pole low-pass coefficient. With no cutoff it is 1, and the signal passes unchanged.
    double lowA = v.lowpass > 0.0 ? 1.0 - std::exp(-2 * kPi * v.lowpass / rate) : 1.0;
    // One-pole high-pass coefficient. A value of 0 leaves the high-pass step out.
    double highA = v.highpass > 0.0 ? std::exp(-2 * kPi * v.highpass / rate) : 0.0;
    double total = v.dur + v.release;
    for (size_t i = 0; i < frames; ++i) {
        double t = double(i) / rate;
        // Glides are exponential over dur plus release: 220 Hz to 440 Hz over 1 s is about 311 Hz
        // at 0.5 s.
        double freq = v.to > 0.0 ? v.freq * std::pow(v.to / v.freq, t / total) : v.freq;
        if (v.vibRate > 0.0)
            freq *= std::pow(2.0, v.vibDepth * std::sin(2 * kPi * v.vibRate * t) / 12.0);
        double s;
        if (v.wave == "bell") {
            // Inharmonic partials, the higher ones dying away sooner.
            s = std::sin(2 * kPi * phase) + 0.5 * std::exp(-6.0 * t) * std::sin(2 * kPi * phase * 2.76) +
                0.25 * std::exp(-10.0 * t) * std::sin(2 * kPi * phase * 5.4);
            s /= 1.3;
        } else {
            s = Wave(v.wave, phase, noise);
        }
        // The phase accumulates, so glides and vibrato change pitch without jumps in the waveform.
        phase += freq / rate;
        low += lowA * (s - low);
        s = low;
        if (highA > 0.0) {
            highOut = highA * (highOut + s - highIn);
            highIn = s;
            s = highOut;
        }
        s *= v.amp * Envelope(v, t);
        // The mix is always interleaved stereo, two samples per frame, whatever the scene's
        // channel count. It grows when a later or longer voice needs room.
        size_t at = (start + i) * 2;
        if (at + 1 >= mix.size())
            mix.resize(at + 2, 0.0);
        mix[at] += s * left;
        mix[at + 1] += s * right;
    }
}

double LoudestWindowRms(const std::vector<double>& mix, int rate) {
    // A 100 ms window counted in interleaved stereo samples: at 44100 Hz that is 4410 frames, 8820
    // samples.
    size_t window = size_t(rate / 10) * 2;
    double best = 0.0, sum = 0.0;
    for (size_t i = 0; i < mix.size(); ++i) {
        // A running sum of squares over the last window; its largest value marks the loudest
        // window.
        sum += mix[i] * mix[i];
        if (i >= window)
            sum -= mix[i - window] * mix[i - window];
        best = std::max(best, sum);
    }
    // Dividing by the window length, or by the whole length for a shorter sound, turns that energy
    // into RMS.
    return std::sqrt(std::max(best, 0.0) / double(std::min(window, std::max<size_t>(mix.size(), 1))));
}

} // namespace

// Parses every statement, renders every voice into a stereo mix, then applies echo, the length,
// loop folding, the mono downmix and the gain in that order. Each step relies on the mix size the
// step before it left.
bool Synthesise(const std::string& description, TSynthResult& result, std::string& error) {
    TScene scene;
    TParser parser(scene);
    std::stringstream in(description);
    int number = 0;
    for (std::string line; std::getline(in, line);) {
        ++number;
        // "#" after a blank (or at the start) begins a comment; in a note name ("C#5") it is a sharp.
        for (size_t at = line.find('#'); at != std::string::npos; at = line.find('#', at + 1))
            if (at == 0 || std::isspace(static_cast<unsigned char>(line[at - 1]))) {
                // The line is cut at the first "#" that starts a word. "C#5" stays whole because
                // its "#" follows a letter.
                line.resize(at);
                break;
            }
        std::stringstream statements(line);
        // Each ";"-separated part is parsed on its own. The first one that fails stops the whole
        // description and reports its 1-based line number.
        for (std::string statement; std::getline(statements, statement, ';');) {
            std::string message;
            if (!parser.Line(statement, message)) {
                error = "line " + std::to_string(number) + ": " + message;
                return false;
            }
        }
    }
    // These are checked only after parsing, so the last rate or channels statement decides.
    if (scene.rate < 8000 || scene.rate > 96000 || (scene.channels != 1 && scene.channels != 2)) {
        error = "rate must be 8000..96000 and channels 1 or 2";
        return false;
    }
    if (scene.voices.empty()) {
        error = "nothing to play";
        return false;
    }
    std::vector<double> mix;
    TNoise noise;
    for (const TVoice& voice : scene.voices)
        Render(voice, scene.rate, mix, noise);
    // Without a length, the sound lasts as long as its longest voice, release included.
    size_t frames = scene.length > 0.0 ? size_t(scene.length * scene.rate) : mix.size() / 2;
    if (scene.echoDelay > 0.0) {
        // Doubling keeps the delay on whole stereo frames, so left echoes into left and right into
        // right.
        size_t delay = size_t(scene.echoDelay * scene.rate) * 2;
        // A tail of six delays lets the echoes die away. A looping sound needs none, because its
        // tail is folded back in below.
        size_t tail = scene.loop ? 0 : delay * 6;
        mix.resize(std::max(mix.size(), frames * 2) + tail, 0.0);
        std::vector<double> wet(mix.size(), 0.0);
        for (size_t i = delay; i < mix.size(); ++i)
            wet[i] = mix[i - delay] + scene.echoFeedback * wet[i - delay];
        for (size_t i = 0; i < mix.size(); ++i)
            mix[i] += scene.echoMix * wet[i];
        if (scene.length <= 0.0)
            frames = mix.size() / 2;
    }
    mix.resize(std::max(mix.size(), frames * 2), 0.0);
    // Example: with 100 frames (200 samples), sample 230 is added into sample 30.
    if (scene.loop) {
        // Whatever rings past the end sounds again from the start.
        for (size_t i = frames * 2; i < mix.size(); ++i)
            mix[i % (frames * 2)] += mix[i];
    }
    mix.resize(frames * 2);
    // Mono is the average of both sides, written in place. Index i never passes 2i, so each frame
    // is read before it is overwritten.
    if (scene.channels == 1)
        for (size_t i = 0; i < frames; ++i)
            mix[i] = mix[2 * i] * 0.5 + mix[2 * i + 1] * 0.5;
    mix.resize(frames * size_t(scene.channels));

    // Loudness: the loudest 100 ms at the target RMS, the peak kept under -1 dBFS.
    double rms = scene.channels == 2 ? LoudestWindowRms(mix, scene.rate) : 0.0;
    // Mono is measured through a stereo copy so that the window spans the same 100 ms and both
    // channel counts end up at the same level.
    if (scene.channels == 1) {
        std::vector<double> stereo(frames * 2);
        for (size_t i = 0; i < frames; ++i)
            stereo[2 * i] = stereo[2 * i + 1] = mix[i];
        rms = LoudestWindowRms(stereo, scene.rate);
    }
    double peak = 0.0;
    for (double s : mix)
        peak = std::max(peak, std::abs(s));
    // Silence is refused because the gain below divides by rms or by peak.
    if (rms <= 0.0 || peak <= 0.0) {
        error = "the sound is silent";
        return false;
    }
    // Example: loudness -18 gives 10^(-0.9) ≈ 0.126. With a loudest-window RMS of 0.5, the gain is
    // about 0.25.
    double gain = std::pow(10.0, (scene.byPeak ? scene.peak : scene.loudness) / 20.0) / (scene.byPeak ? peak : rms);
    // The cap keeps the peak at or below -1 dBFS, about 0.891. With a peak of 4, the gain can be
    // no more than 0.223.
    gain = std::min(gain, std::pow(10.0, -1.0 / 20.0) / peak);
    result.rate = scene.rate;
    result.channels = scene.channels;
    result.gainDb = 20.0 * std::log10(gain);
    result.pcm.resize(mix.size());
    for (size_t i = 0; i < mix.size(); ++i)
        result.pcm[i] = int16_t(std::lrint(std::clamp(mix[i] * gain * 32767.0, -32767.0, 32767.0)));
    return true;
}
