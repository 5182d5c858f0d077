// soundgen: renders a sound recipe (assets/README.md describes the format) at 48 kHz in
// stereo, into Ogg Vorbis (OUT.ogg, what the game ships) or 16-bit PCM WAV (OUT.wav, the
// exact samples, for listening and for checks). Output depends only on the recipe, so builds
// are reproducible.
//
//   soundgen RECIPE OUT.ogg|OUT.wav
#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <map>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include <vorbis/vorbisenc.h>

namespace {

// Turns a text recipe into an audio file. render() runs the stages in a fixed order: parse() reads
// the recipe, layOut() turns its sequences into timed notes, renderNote() adds each note into two
// sample buffers, echo() adds delayed copies, and the result is faded if needed, scaled to the
// wanted peak and written. The Recipe carries the data between the stages, and its notes point at
// instruments it holds, so it must outlive the rendering. Faults in a recipe travel as RecipeError
// up to main(), which prints them and sets the exit status.
constexpr int kRate = 48000;
constexpr double kPi = 3.14159265358979323846;

// Thrown for bad recipes and failed writes alike. parse() catches it and throws it again with the
// file and line in front, so code called from parse() gives the bare reason, while later stages
// put the file name in themselves.
struct RecipeError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

enum class Wave { Sine, Triangle, Square, Saw, Noise };
enum class FilterType { None, Lowpass, Highpass, Bandpass };

// One block of settings from the recipe. The defaults have to make a playable sound by themselves,
// as a block may set just a few of them or none.
struct Instrument {
    Wave wave = Wave::Sine;
    double duty = 0.5;
    double noise = 0;  // white noise mixed into the tone
    double detuneCents = 0;
    // Attack, decay and release are seconds, while sustain is a level from 0 to 1. The release
    // comes after the held time, so a note sounds for dur + release.
    double attack = 0.005, decay = 0.1, sustain = 0.7, release = 0.1;
    double slideSemis = 0, slideTime = 0;  // starts off by slideSemis, reaches the note in slideTime
    double bendSemis = 0;                  // drifts by bendSemis over the held part of the note
    double vibratoSemis = 0, vibratoRate = 0;
    double fmRatio = 0, fmIndex = 0, fmDecay = 0;  // phase modulation by a sine; decay 0 holds the depth
    FilterType filter = FilterType::None;
    // Equal ends mean a fixed cutoff, which renderNote() tunes once per voice; different ends make
    // it retune the filter on each sample.
    double cutoffFrom = 1000, cutoffTo = 1000, q = 0.707;
    double gain = 1, pan = 0;
    double gate = 0.9;  // held fraction of a pattern step
    double pitch = 69;  // of an 'x' hit
};

// A note ready to render, with its place already in seconds, so tempo, swing and gate no longer
// matter to it.
struct Note {
    double time = 0;  // seconds
    double dur = 0;   // held seconds, release follows
    double pitch = 69;
    double velocity = 1;
    // Points into Recipe::instruments and is not owned. Map entries keep their address when others
    // are added or the map is moved, but a copied Recipe would hold notes that still point into
    // the old one.
    const Instrument* inst = nullptr;
};

// A note or chord inside a pattern. Its position counts steps from the start of the pattern, and
// may be fractional, so the same pattern can be laid out at several places.
struct PatternNote {
    double step = 0, steps = 1;
    std::vector<double> pitches;
    double velocity = 1;
};

struct Pattern {
    std::string instrument;
    double steps = 0;
    std::vector<PatternNote> notes;
};

// Settings such as tempo and swing are read after the whole file is parsed, so their last value
// holds for the entire recipe. Transpose is different: it is applied while parsing and affects
// what comes after it.
struct Recipe {
    // Left unset, the length comes from the sequences in a loop, and otherwise from the end of the
    // last note plus the echo tail.
    std::optional<double> length;
    double tempo = 120;
    double stepsPerBeat = 4;
    double swing = 0;      // fraction of a step by which every second step is late
    double transpose = 0;  // semitones added to the note names that follow
    bool loop = false;
    double peakDb = -1;
    uint32_t seed = 1;
    double echoTime = 0, echoFeedback = 0, echoMix = 0;
    std::map<std::string, Instrument> instruments;
    std::map<std::string, Pattern> patterns;
    // parse() fills this from the note lines and layOut() appends those of the sequences. A note's
    // index goes into its noise seed, so inserting a note changes the noise of the ones after it.
    std::vector<Note> notes;
    std::vector<std::vector<std::string>> sequences;
};

std::string where(const std::string& file, int line) { return file + ":" + std::to_string(line) + ": "; }

// Accepts a word only if it is a finite number from end to end: stod() by itself would take the 12
// of "12x" and also read "inf" and "nan". Bad syntax, overflow and leftover characters all end in
// the one error below.
double number(const std::string& s, const std::string& what) {
    try {
        size_t used = 0;
        double v = std::stod(s, &used);
        if (used == s.size() && std::isfinite(v)) return v;
    } catch (const std::exception&) {
    }
    throw RecipeError("bad number '" + s + "' for " + what);
}

// A note name (C4, F#5, Bb2; A4 = 69) or a frequency ("440hz") as a fractional MIDI pitch.
double parsePitch(const std::string& s) {
    if (s.size() > 2 && (s.ends_with("hz") || s.ends_with("Hz"))) {
        double hz = number(s.substr(0, s.size() - 2), "frequency");
        if (hz <= 0) throw RecipeError("frequency must be positive: '" + s + "'");
        // Twelve semitones per doubling, so 880hz gives 69 + 12 * 1 = 81, the same as A5.
        return 69 + 12 * std::log2(hz / 440.0);
    }
    static const int semis[] = {9, 11, 0, 2, 4, 5, 7};  // A B C D E F G
    // Letters are upper case only, which also keeps the index into the table inside its seven
    // entries.
    if (s.empty() || s[0] < 'A' || s[0] > 'G') throw RecipeError("bad pitch '" + s + "'");
    // Semitones above C, since octaves start at C and not at A. An accidental may carry this
    // outside 0..11, and the sum at the end still comes out right: Cb4 is 60 - 1 = 59, the same as
    // B3.
    int pc = semis[s[0] - 'A'];
    size_t i = 1;
    if (i < s.size() && s[i] == '#') pc++, i++;
    else if (i < s.size() && s[i] == 'b') pc--, i++;
    if (i >= s.size()) throw RecipeError("pitch without octave '" + s + "'");
    int octave = 0;
    try {
        size_t used = 0;
        octave = std::stoi(s.substr(i), &used);
        // Thrown just to reach the handler below, which catches it with the errors of stoi() and
        // gives them the same message. It turns away trailing characters, as in "C4z".
        if (used != s.size() - i) throw RecipeError("");
    } catch (const std::exception&) {
        throw RecipeError("bad pitch '" + s + "'");
    }
    if (octave < -1 || octave > 9) throw RecipeError("octave out of range in '" + s + "'");
    // Octave -1 starts at 0, hence the + 1: C4 is 12 * 5 + 0 = 60 and Bb2 is 12 * 3 + 10 = 46.
    return 12 * (octave + 1) + pc;
}

// A pitch as written in a pattern or note line: note names move with the recipe's
// transpose, frequencies stay where they are.
double notePitch(const std::string& s, double transpose) {
    double p = parsePitch(s);
    return s.ends_with("hz") || s.ends_with("Hz") ? p : p + transpose;
}

// Splits a line into words; a comment starts at a '#' that begins a word, so the sharp
// in a note name (F#5) is not one.
std::vector<std::string> words(const std::string& line) {
    size_t hash = 0;
    // The test for position 0 comes before the look at the previous character, which would not
    // exist there. In "lead F#5 # high" the first '#' follows an F and is skipped, and the second
    // follows a space and ends the text. With no comment, hash is npos and substr() keeps the
    // whole line.
    while ((hash = line.find('#', hash)) != std::string::npos && hash > 0 &&
           !std::isspace(static_cast<unsigned char>(line[hash - 1])))
        ++hash;
    std::string clean = line.substr(0, hash);
    std::istringstream in(clean);
    std::vector<std::string> out;
    for (std::string w; in >> w;) out.push_back(w);
    return out;
}

// Both limits count the keyword itself, so a setting with one value needs exactly 2. Callers rely
// on this check before they index into the words.
void need(const std::vector<std::string>& w, size_t min, size_t max, const std::string& usage) {
    if (w.size() < min || w.size() > max) throw RecipeError("expected: " + usage);
}

// Applies one line of an instrument block. Values go straight into the instrument and are checked
// after that, which is fine because a failed check ends the whole parse. A repeated setting
// replaces the earlier one.
void instrumentLine(Instrument& in, const std::vector<std::string>& w) {
    const std::string& k = w[0];
    if (k == "wave") {
        need(w, 2, 2, "wave sine|triangle|square|saw|noise");
        static const std::map<std::string, Wave> waves = {{"sine", Wave::Sine},     {"triangle", Wave::Triangle},
                                                          {"square", Wave::Square}, {"saw", Wave::Saw},
                                                          {"noise", Wave::Noise}};
        auto it = waves.find(w[1]);
        if (it == waves.end()) throw RecipeError("unknown wave '" + w[1] + "'");
        in.wave = it->second;
    } else if (k == "duty") {
        need(w, 2, 2, "duty FRACTION");
        in.duty = number(w[1], "duty");
        if (in.duty <= 0.01 || in.duty >= 0.99) throw RecipeError("duty must be inside 0.01..0.99");
    } else if (k == "noise") {
        need(w, 2, 2, "noise LEVEL");
        in.noise = number(w[1], "noise");
    } else if (k == "detune") {
        need(w, 2, 2, "detune CENTS");
        in.detuneCents = number(w[1], "detune");
    } else if (k == "env") {
        need(w, 5, 5, "env ATTACK DECAY SUSTAIN RELEASE");
        in.attack = number(w[1], "attack");
        in.decay = number(w[2], "decay");
        in.sustain = number(w[3], "sustain");
        in.release = number(w[4], "release");
        if (in.attack < 0 || in.decay < 0 || in.release < 0 || in.sustain < 0 || in.sustain > 1)
            throw RecipeError("envelope times must be >= 0 and sustain inside 0..1");
        // A few milliseconds at either end keep notes from clicking.
        in.attack = std::max(in.attack, 0.0005);
        // envelope() divides by the release, so this floor also keeps it above zero. "env 0 0.1
        // 0.5 0" ends up with an attack of 0.5 ms and a release of 2 ms.
        in.release = std::max(in.release, 0.002);
    } else if (k == "slide") {
        need(w, 3, 3, "slide SEMITONES SECONDS");
        in.slideSemis = number(w[1], "slide");
        in.slideTime = number(w[2], "slide time");
        if (in.slideTime <= 0) throw RecipeError("slide time must be positive");
    } else if (k == "bend") {
        need(w, 2, 2, "bend SEMITONES");
        in.bendSemis = number(w[1], "bend");
    } else if (k == "vibrato") {
        need(w, 3, 3, "vibrato SEMITONES HZ");
        in.vibratoSemis = number(w[1], "vibrato depth");
        in.vibratoRate = number(w[2], "vibrato rate");
    } else if (k == "fm") {
        need(w, 3, 4, "fm RATIO INDEX [DECAY]");
        in.fmRatio = number(w[1], "fm ratio");
        in.fmIndex = number(w[2], "fm index");
        in.fmDecay = w.size() > 3 ? number(w[3], "fm decay") : 0;
        if (in.fmRatio <= 0 || in.fmIndex < 0 || in.fmDecay < 0)
            throw RecipeError("fm needs a positive ratio, an index >= 0 and a decay >= 0");
    } else if (k == "filter") {
        // filter lowpass|highpass|bandpass FROM [TO] [q Q]
        if (w.size() < 3) throw RecipeError("expected: filter lowpass|highpass|bandpass HZ [TO_HZ] [q Q]");
        if (w[1] == "lowpass") in.filter = FilterType::Lowpass;
        else if (w[1] == "highpass") in.filter = FilterType::Highpass;
        else if (w[1] == "bandpass") in.filter = FilterType::Bandpass;
        else throw RecipeError("unknown filter '" + w[1] + "'");
        // One frequency sets both ends, so the filter stands still unless a second one follows.
        // "filter lowpass 800 200 q 2" sweeps from 800 to 200, while "filter lowpass 800 q 2"
        // stays at 800.
        in.cutoffFrom = in.cutoffTo = number(w[2], "cutoff");
        size_t i = 3;
        if (i < w.size() && w[i] != "q") in.cutoffTo = number(w[i++], "cutoff");
        if (i < w.size()) {
            // The q pair has to be the last two words, so anything after it is an error and not
            // silently dropped.
            if (w[i] != "q" || i + 2 != w.size()) throw RecipeError("expected: ... q Q at the end of filter");
            in.q = number(w[i + 1], "q");
        }
        // The sweep in renderNote() takes the ratio of the two cutoffs and raises it to a power,
        // so both have to be positive.
        if (in.cutoffFrom < 10 || in.cutoffTo < 10 || in.cutoffFrom > 20000 || in.cutoffTo > 20000)
            throw RecipeError("cutoff must be inside 10..20000 Hz");
        if (in.q <= 0.1 || in.q > 30) throw RecipeError("q must be inside 0.1..30");
    } else if (k == "gain") {
        need(w, 2, 2, "gain LEVEL");
        in.gain = number(w[1], "gain");
    } else if (k == "pan") {
        need(w, 2, 2, "pan -1..1");
        in.pan = number(w[1], "pan");
        if (in.pan < -1 || in.pan > 1) throw RecipeError("pan must be inside -1..1");
    } else if (k == "gate") {
        need(w, 2, 2, "gate FRACTION");
        in.gate = number(w[1], "gate");
        // A gate above zero keeps the held time of pattern notes positive, which the bend in
        // renderNote() divides by.
        if (in.gate <= 0 || in.gate > 1) throw RecipeError("gate must be inside 0..1");
    } else if (k == "pitch") {
        need(w, 2, 2, "pitch NOTE");
        in.pitch = parsePitch(w[1]);
    } else {
        throw RecipeError("unknown instrument setting '" + k + "'");
    }
}

// One pattern token: BODY[:STEPS][@VELOCITY], BODY a pitch, chord (C4+E4+G4), 'x' (the
// instrument's pitch), a rest ('.' or 'r') or a hold ('-', extends the previous note).
void patternToken(Pattern& p, const Instrument& inst, const std::string& tok, double transpose) {
    std::string body = tok;
    double steps = 1, velocity = 1;
    if (auto at = body.find('@'); at != std::string::npos) {
        velocity = number(body.substr(at + 1), "velocity");
        body.resize(at);
    }
    if (auto colon = body.find(':'); colon != std::string::npos) {
        steps = number(body.substr(colon + 1), "steps");
        body.resize(colon);
    }
    if (steps <= 0) throw RecipeError("steps must be positive in '" + tok + "'");
    // A rest adds no note and just moves the pattern's end on, which is where the next note will
    // start.
    if (body == "." || body == "r") {
        p.steps += steps;
        return;
    }
    if (body == "-") {
        // The last note must end exactly where the pattern now ends. After "C4 ." the note ends at
        // step 1 and the pattern at step 2, so a '-' there is an error, while "C4 - -" makes one
        // note of 3 steps.
        if (p.notes.empty() || p.notes.back().step + p.notes.back().steps != p.steps)
            throw RecipeError("'-' holds nothing: no note right before it");
        p.notes.back().steps += steps;
        p.steps += steps;
        return;
    }
    PatternNote n;
    n.step = p.steps;
    n.steps = steps;
    n.velocity = velocity;
    std::istringstream parts(body);
    // Each part of a chord is a pitch of its own, and 'x' may be one of them. The pitch of 'x' is
    // taken as written in the instrument, without the transpose.
    for (std::string part; std::getline(parts, part, '+');)
        n.pitches.push_back(part == "x" ? inst.pitch : notePitch(part, transpose));
    p.notes.push_back(n);
    p.steps += steps;
}

// Reads the file line by line with at most one block open: inst or pat is set while inside one,
// and both are null at the top level. A pattern needs its instrument defined above it, while note
// lines are kept back until the end and may name one defined further down. Sequences are stored as
// words for layOut() to resolve.
Recipe parse(const std::string& file) {
    std::ifstream in(file);
    if (!in) throw RecipeError(file + ": cannot open");
    Recipe r;
    Instrument* inst = nullptr;
    Pattern* pat = nullptr;
    const Instrument* patInst = nullptr;
    std::vector<std::pair<int, std::vector<std::string>>> noteLines;
    std::vector<double> noteTranspose;  // the transpose in force on each note line
    int lineNo = 0, blockLine = 0;
    std::string line;
    try {
        while (std::getline(in, line)) {
            ++lineNo;
            auto w = words(line);
            if (w.empty()) continue;
            // Tested before the block branches, since these take every other line as their own
            // content.
            if (w[0] == "end") {
                if (!inst && !pat) throw RecipeError("'end' outside a block");
                inst = nullptr;
                pat = nullptr;
                continue;
            }
            if (inst) {
                instrumentLine(*inst, w);
                continue;
            }
            if (pat) {
                for (const auto& tok : w)
                    if (tok != "|") patternToken(*pat, *patInst, tok, r.transpose);
                continue;
            }
            const std::string& k = w[0];
            if (k == "instrument") {
                need(w, 2, 2, "instrument NAME");
                if (r.instruments.count(w[1])) throw RecipeError("instrument '" + w[1] + "' defined twice");
                // The pointer stays good while more instruments are added, as a map does not move
                // its entries.
                inst = &r.instruments[w[1]];
                blockLine = lineNo;
            } else if (k == "pattern") {
                need(w, 3, 3, "pattern NAME INSTRUMENT");
                if (r.patterns.count(w[1])) throw RecipeError("pattern '" + w[1] + "' defined twice");
                auto it = r.instruments.find(w[2]);
                if (it == r.instruments.end()) throw RecipeError("unknown instrument '" + w[2] + "'");
                pat = &r.patterns[w[1]];
                pat->instrument = w[2];
                patInst = &it->second;
                blockLine = lineNo;
            } else if (k == "length") {
                need(w, 2, 2, "length SECONDS");
                r.length = number(w[1], "length");
                if (*r.length <= 0 || *r.length > 600) throw RecipeError("length must be inside 0..600 s");
            } else if (k == "tempo") {
                need(w, 2, 2, "tempo BPM");
                r.tempo = number(w[1], "tempo");
                if (r.tempo < 20 || r.tempo > 400) throw RecipeError("tempo must be inside 20..400");
            } else if (k == "steps") {
                need(w, 2, 2, "steps PER_BEAT");
                r.stepsPerBeat = number(w[1], "steps");
                if (r.stepsPerBeat <= 0) throw RecipeError("steps per beat must be positive");
            } else if (k == "swing") {
                need(w, 2, 2, "swing FRACTION");
                r.swing = number(w[1], "swing");
                // The limit below 1 leaves the second step of each pair some length: at 0.75 it
                // keeps a quarter of a step, so no note is squeezed to nothing.
                if (r.swing < 0 || r.swing > 0.75) throw RecipeError("swing must be inside 0..0.75");
            } else if (k == "transpose") {
                need(w, 2, 2, "transpose SEMITONES");
                r.transpose = number(w[1], "transpose");
                if (std::abs(r.transpose) > 48) throw RecipeError("transpose must be inside -48..48");
            } else if (k == "loop") {
                need(w, 1, 1, "loop");
                r.loop = true;
            } else if (k == "peak") {
                need(w, 2, 2, "peak DBFS");
                r.peakDb = number(w[1], "peak");
                if (r.peakDb > 0 || r.peakDb < -40) throw RecipeError("peak must be inside -40..0 dBFS");
            } else if (k == "seed") {
                need(w, 2, 2, "seed N");
                r.seed = static_cast<uint32_t>(number(w[1], "seed"));
            } else if (k == "echo") {
                need(w, 4, 4, "echo SECONDS FEEDBACK MIX");
                r.echoTime = number(w[1], "echo time");
                r.echoFeedback = number(w[2], "echo feedback");
                r.echoMix = number(w[3], "echo mix");
                if (r.echoTime <= 0 || r.echoFeedback < 0 || r.echoFeedback >= 1)
                    throw RecipeError("echo needs a positive time and feedback inside 0..1");
            } else if (k == "note") {
                need(w, 5, 6, "note SECONDS INSTRUMENT PITCH SECONDS [VELOCITY]");
                noteLines.emplace_back(lineNo, w);
                // Kept in step with noteLines, because r.transpose may have changed by the time
                // the notes are built.
                noteTranspose.push_back(r.transpose);
            } else if (k == "sequence") {
                need(w, 2, 10000, "sequence PATTERN[*N] ...");
                r.sequences.emplace_back(w.begin() + 1, w.end());
            } else {
                throw RecipeError("unknown directive '" + k + "'");
            }
        }
        if (inst || pat) {
            // The handler below reports lineNo, so it is set back to the line that opened the
            // block; the end of the file would tell the writer little.
            lineNo = blockLine;
            throw RecipeError("block not closed with 'end'");
        }
        for (size_t li = 0; li < noteLines.size(); ++li) {
            auto& [ln, w] = noteLines[li];
            lineNo = ln;
            auto it = r.instruments.find(w[2]);
            if (it == r.instruments.end()) throw RecipeError("unknown instrument '" + w[2] + "'");
            Note n;
            n.time = number(w[1], "time");
            n.inst = &it->second;
            // An 'x' takes the instrument's own pitch untransposed, as it does in patterns.
            n.pitch = w[3] == "x" ? it->second.pitch : notePitch(w[3], noteTranspose[li]);
            n.dur = number(w[4], "duration");
            n.velocity = w.size() > 5 ? number(w[5], "velocity") : 1;
            if (n.time < 0 || n.dur <= 0) throw RecipeError("note time must be >= 0 and duration positive");
            r.notes.push_back(n);
        }
    } catch (const RecipeError& e) {
        // The one place that adds the position. lineNo has to name the line at fault by now, which
        // is why the code above resets it for open blocks and for note lines.
        throw RecipeError(where(file, lineNo) + e.what());
    }
    return r;
}

// Lays the sequences out as notes; returns the length in seconds of the longest one.
double layOut(Recipe& r, const std::string& file) {
    // At tempo 120 with 4 steps per beat this is 60 / 120 / 4 = 0.125 s.
    const double stepSeconds = 60.0 / r.tempo / r.stepsPerBeat;
    // Swing moves the middle of every pair of steps later and stretches or squeezes the
    // two halves to match, so pairs (and loops of whole pairs) keep their length.
    const double swing = r.swing;
    auto at = [swing](double s) {
        // With a swing of 0.5, step 1 moves to 1.5, step 1.5 to 1.75, and steps 0 and 2 stay put.
        // Positions count from the start of the sequence, so a pattern that begins on an odd step
        // is swung by its place there and not by its own first step.
        double pair = 2 * std::floor(s / 2), u = s - pair;
        return pair + (u <= 1 ? u * (1 + swing) : 1 + swing + (u - 1) * (1 - swing));
    };
    std::vector<double> lengths;
    for (const auto& seq : r.sequences) {
        // Each sequence starts again at zero, so several of them play at the same time, as the
        // parts of one piece.
        double step = 0;
        for (const auto& entry : seq) {
            std::string name = entry;
            int repeat = 1;
            // "kick*4" plays the pattern kick four times, and without a '*' it plays once.
            if (auto star = entry.find('*'); star != std::string::npos) {
                name = entry.substr(0, star);
                double n = number(entry.substr(star + 1), "repeat");
                if (n < 1 || n != std::floor(n)) throw RecipeError(file + ": bad repeat count in '" + entry + "'");
                repeat = static_cast<int>(n);
            }
            auto it = r.patterns.find(name);
            if (it == r.patterns.end()) throw RecipeError(file + ": sequence names unknown pattern '" + name + "'");
            const Pattern& p = it->second;
            const Instrument* inst = &r.instruments.at(p.instrument);
            for (int k = 0; k < repeat; ++k) {
                for (const auto& pn : p.notes) {
                    // Both ends go through the swing separately, so the note's length changes
                    // along with its start. The gate then shortens the held part: one unswung step
                    // of 0.125 s at a gate of 0.9 is held for 0.1125 s, and the release follows.
                    double from = step + pn.step, to = from + pn.steps;
                    if (swing != 0) from = at(from), to = at(to);
                    for (double pitch : pn.pitches)
                        r.notes.push_back(
                            Note{from * stepSeconds, (to - from) * stepSeconds * inst->gate, pitch, pn.velocity, inst});
                }
                step += p.steps;
            }
        }
        lengths.push_back(step * stepSeconds);
    }
    double longest = lengths.empty() ? 0 : *std::max_element(lengths.begin(), lengths.end());
    // All parts wrap at the same point, so a shorter one would leave a gap on each round. The
    // small tolerance allows for rounding when lengths are sums of fractional steps.
    if (r.loop)
        for (double len : lengths)
            if (std::abs(len - longest) > 1e-9)
                throw RecipeError(file + ": the sequences of a loop must be equally long (" + std::to_string(len) +
                                  " s vs " + std::to_string(longest) + " s)");
    return longest;
}

// A xorshift generator, so noise depends on the seed alone and comes out the same on each run. A
// state of zero would stay zero for good, so a zero seed is swapped for a fixed value.
struct Rng {
    uint32_t s;
    explicit Rng(uint32_t seed) : s(seed ? seed : 0x9e3779b9u) {}
    double next() {  // uniform in [-1, 1)
        s ^= s << 13;
        s ^= s >> 17;
        s ^= s << 5;
        return s / 2147483648.0 - 1.0;
    }
};

// A correction that rounds off the jump of a saw or square wave over the sample on either side of
// it, which reduces aliasing. t is the phase since the jump in 0..1 and dt the phase step per
// sample. At t = 0 it returns -1, which brings the saw from -1 to 0, the middle of its jump. dt
// must not exceed 0.5, or the two zones would overlap.
double polyBlep(double t, double dt) {
    if (t < dt) {
        t /= dt;
        return t + t - t * t - 1;
    }
    if (t > 1 - dt) {
        t = (t - 1) / dt;
        return t * t + t + t + 1;
    }
    return 0;
}

// Gives one sample for a phase in 0..1. Noise yields 0 here because renderNote() draws it from the
// generator and never asks for it this way.
double oscillator(Wave w, double phase, double dt, double duty) {
    switch (w) {
        case Wave::Sine: return std::sin(2 * kPi * phase);
        case Wave::Triangle: return 1 - 4 * std::abs(phase - 0.5);
        case Wave::Saw: return 2 * phase - 1 - polyBlep(phase, dt);
        case Wave::Square: {  // less its mean (2 duty - 1), so a narrow pulse has no offset
            double v = phase < duty ? 1 : -1;
            // The wave jumps up at phase 0 and down at phase duty, so the second correction uses
            // the phase counted from duty. With a duty of 0.25 the mean is -0.5, and the levels
            // become 1.5 for a quarter of the cycle and -0.5 for the rest, which average to 0.
            return v + polyBlep(phase, dt) - polyBlep(std::fmod(phase + 1 - duty, 1.0), dt) - (2 * duty - 1);
        }
        case Wave::Noise: return 0;
    }
    return 0;
}

// Topology-preserving state-variable filter: stays stable while its cutoff moves.
// Coefficients are set only when the cutoff moves, since tan() dominates the render time.
struct Svf {
    // The filter's memory from one sample to the next. Each voice needs an Svf of its own, and
    // tune() has to come before the first run(), as the coefficients start at zero.
    double ic1 = 0, ic2 = 0;
    double k = 1, a1 = 0, a2 = 0, a3 = 0;
    void tune(double cutoff, double q) {
        // tan() shoots up towards half the sample rate, so the cutoff is held at 0.45 of the rate,
        // 21600 Hz.
        double g = std::tan(kPi * std::min(cutoff, kRate * 0.45) / kRate);
        k = 1 / q;
        a1 = 1 / (1 + g * (g + k)), a2 = g * a1, a3 = g * a2;
    }
    double run(double x, FilterType type) {
        double v3 = x - ic2;
        double v1 = a1 * ic1 + a2 * v3;
        double v2 = ic2 + a2 * ic1 + a3 * v3;
        ic1 = 2 * v1 - ic1;
        ic2 = 2 * v2 - ic2;
        switch (type) {
            case FilterType::Lowpass: return v2;
            case FilterType::Highpass: return x - k * v1 - v2;
            // Not scaled by k, so a band-pass lets its centre frequency through at a gain of q: a
            // q of 4 makes it four times as strong.
            case FilterType::Bandpass: return v1;
            case FilterType::None: return x;
        }
        return x;
    }
};

// Linear attack, decays and releases that ease out to their target with no step.
double envelope(const Instrument& in, double t, double held) {
    // The level while the note is held, also used below to find where the release begins. Halfway
    // through the decay with a sustain of 0.7 it is 0.7 + 0.3 * 0.25 = 0.775. A decay of 0 skips
    // its branch, so nothing is divided by it.
    auto level = [&](double u) {
        if (u < in.attack) return u / in.attack;
        u -= in.attack;
        if (u < in.decay) {
            double f = 1 - u / in.decay;
            return in.sustain + (1 - in.sustain) * f * f;
        }
        return in.sustain;
    };
    if (t < held) return level(t);
    double r = (t - held) / in.release;
    if (r >= 1) return 0;
    // The release starts from the level really reached, so a note let go early does not jump. Held
    // for 2.5 ms with an attack of 5 ms, it falls from 0.5 and not from the sustain.
    return level(held) * (1 - r) * (1 - r);
}

// Adds one note to the mix, sample by sample: pitch, oscillator, noise, filter, envelope, then the
// two channel gains. It adds to the buffers and never overwrites, so notes may overlap. With wrap,
// whatever runs past the end continues at the start, which lets a loop carry its tails over the
// seam.
void renderNote(const Note& n, const Instrument& in, uint32_t seed, std::vector<double>& left,
                std::vector<double>& right, bool wrap) {
    const long total = static_cast<long>(left.size());
    const long start = std::lround(n.time * kRate);
    const long count = static_cast<long>(std::ceil((n.dur + in.release) * kRate));
    // A detuned instrument sounds as two voices, half the detune below and above the note and
    // moved apart in the stereo field. Each is turned down to 0.7 so that the pair is not much
    // louder than a single voice.
    const int voices = in.detuneCents != 0 ? 2 : 1;
    for (int v = 0; v < voices; ++v) {
        double cents = voices == 2 ? (v == 0 ? -0.5 : 0.5) * in.detuneCents : 0;
        double pan = std::clamp(in.pan + (voices == 2 ? (v == 0 ? -0.4 : 0.4) : 0), -1.0, 1.0);
        // Equal-power panning: the squares of the two gains add up to the same sum at any pan. The
        // centre gives about 0.707 on both sides, and -1 gives the left channel alone.
        double angle = (pan + 1) * kPi / 4;
        double voiceGain = in.gain * n.velocity * (voices == 2 ? 0.7 : 1.0);
        double gl = std::cos(angle) * voiceGain, gr = std::sin(angle) * voiceGain;
        Rng rng(seed * 2654435761u + static_cast<uint32_t>(v) * 40503u + 1u);
        Svf svf;
        const bool sweep = in.filter != FilterType::None && in.cutoffFrom != in.cutoffTo;
        if (in.filter != FilterType::None) svf.tune(in.cutoffFrom, in.q);
        // Multiplied in once per sample, so the modulation depth falls to 1/e, about 37 %, after
        // fmDecay seconds. A factor of 1 keeps it constant.
        const double fmFade = in.fmDecay > 0 ? std::exp(-1.0 / (in.fmDecay * kRate)) : 1.0;
        double fmDepth = in.fmIndex / (2 * kPi);  // in cycles of the carrier
        double phase = 0, fmPhase = 0;
        // NaN is unequal to everything, itself included, so the first sample is sure to compute
        // dt.
        double lastSemis = std::nan(""), dt = 0;
        for (long i = 0; i < count; ++i) {
            double t = static_cast<double>(i) / kRate;
            double semis = cents / 100;
            // The slide is linear in semitones: 12 over 0.1 s starts an octave up, is 6 semitones
            // up at 0.05 s, and then stays on the note.
            if (in.slideSemis != 0 && t < in.slideTime) semis += in.slideSemis * (1 - t / in.slideTime);
            // Capped at 1, so the release keeps the full bend and does not drift on.
            if (in.bendSemis != 0) semis += in.bendSemis * std::min(t / n.dur, 1.0);
            if (in.vibratoSemis != 0) semis += in.vibratoSemis * std::sin(2 * kPi * in.vibratoRate * t);
            if (semis != lastSemis) {  // pow() only while the pitch moves
                double freq = 440.0 * std::pow(2.0, (n.pitch - 69 + semis) / 12);
                // Pitch 69 gives 440 / 48000, about 0.0092 cycles per sample. The cap at 0.5 is
                // what polyBlep() needs, and it also means that subtracting 1 once is enough to
                // wrap the phase below.
                dt = std::min(freq / kRate, 0.5);
                lastSemis = semis;
            }
            double x = 0;
            if (in.wave == Wave::Noise) {
                x = rng.next();
            } else if (in.fmRatio > 0) {
                double p = phase + fmDepth * std::sin(2 * kPi * fmPhase);
                // The modulation can push the phase below 0 or above 1, and taking off the floor
                // brings it back to the range oscillator() expects.
                x = oscillator(in.wave, p - std::floor(p), dt, in.duty);
                fmPhase += dt * in.fmRatio;
                fmPhase -= std::floor(fmPhase);
                fmDepth *= fmFade;
            } else {
                x = oscillator(in.wave, phase, dt, in.duty);
            }
            if (in.noise != 0) x += in.noise * rng.next();
            phase += dt;
            if (phase >= 1) phase -= 1;
            if (in.filter != FilterType::None) {
                if (sweep) {
                    double f = std::min(t / std::max(n.dur + in.release, 1e-6), 1.0);
                    // The sweep covers the release too and moves by equal ratios, as pitch is
                    // heard: from 200 to 800 Hz it passes 400 halfway.
                    svf.tune(in.cutoffFrom * std::pow(in.cutoffTo / in.cutoffFrom, f), in.q);
                }
                x = svf.run(x, in.filter);
            }
            x *= envelope(in, t, n.dur);
            long at = start + i;
            if (at >= total) {
                // Without a loop, all later samples of this voice would lie past the end as well,
                // so the voice can stop here.
                if (!wrap) break;
                at %= total;
            }
            left[at] += x * gl;
            right[at] += x * gr;
        }
    }
}

// Ping-pong echo from the dry mix; in a loop the taps wrap around so the seam stays clean.
void echo(const Recipe& r, std::vector<double>& left, std::vector<double>& right) {
    if (r.echoMix <= 0) return;
    const long n = static_cast<long>(left.size());
    const long d = std::lround(r.echoTime * kRate);
    // The taps read this copy, taken before the first is added. Reading from the buffers being
    // written would feed echoes back into themselves.
    std::vector<double> mono(n);
    for (long i = 0; i < n; ++i) mono[i] = 0.5 * (left[i] + right[i]);
    double g = r.echoMix;
    // The first tap has the level of the mix and each later one is weaker by the feedback. With
    // both at 0.5, the levels 0.5, 0.25 and so on give 8 taps before falling below 0.002. The tap
    // limit bounds the work when the feedback is close to 1.
    for (int tap = 1; g > 0.002 && tap < 64; ++tap, g *= r.echoFeedback) {
        std::vector<double>& out = tap % 2 ? left : right;
        long off = d * tap;
        for (long i = 0; i < n; ++i) {
            long src = i - off;
            if (src < 0) {
                if (!r.loop) continue;
                // In C++ the remainder of a negative number is not positive, so n is added: with n
                // = 100, a source of -205 becomes -5 and then 95.
                src = ((src % n) + n) % n;
            }
            out[i] += g * mono[src];
        }
    }
}

// Written beside PATH, then renamed over it: a failed run leaves no half file.
void writeFile(const std::string& path, const std::string& bytes) {
    std::string tmp = path + ".tmp";
    {
        // The inner block closes the stream before the rename, so the file is complete when it
        // takes its final name.
        std::ofstream f(tmp, std::ios::binary | std::ios::trunc);
        f.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        if (!f.flush()) throw RecipeError(path + ": cannot write");
    }
    if (std::rename(tmp.c_str(), path.c_str()) != 0) throw RecipeError(path + ": cannot write");
}

// Builds the whole file in memory, a 44-byte header and then the frames with left before right.
// Numbers are written byte by byte, low byte first as WAV requires, so the byte order of the
// machine does not matter.
void writeWav(const std::string& path, const std::vector<double>& left, const std::vector<double>& right) {
    const uint32_t frames = static_cast<uint32_t>(left.size());
    const uint32_t dataBytes = frames * 4;
    std::string out;
    auto u32 = [&](uint32_t v) {
        for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xff));
    };
    auto u16 = [&](uint16_t v) {
        out.push_back(static_cast<char>(v & 0xff));
        out.push_back(static_cast<char>(v >> 8));
    };
    out += "RIFF";
    // The RIFF size leaves out its own first 8 bytes: 44 - 8 = 36, plus the samples.
    u32(36 + dataBytes);
    out += "WAVEfmt ";
    u32(16);
    u16(1);
    u16(2);
    u32(kRate);
    u32(kRate * 4);
    u16(4);
    u16(16);
    out += "data";
    u32(dataBytes);
    out.reserve(out.size() + dataBytes);
    for (uint32_t i = 0; i < frames; ++i)
        for (double s : {left[i], right[i]}) {
            // Scaling by 32767 keeps both signs in range and symmetric: 1 becomes 32767 and -1
            // becomes -32767.
            long v = std::lround(std::clamp(s, -1.0, 1.0) * 32767);
            u16(static_cast<uint16_t>(static_cast<int16_t>(v)));
        }
    writeFile(path, out);
}


// Variable bit rate quality (-0.1 to 1): 0.3 is about 100 kbit/s for 48 kHz stereo, well
// above what these synthesised sounds need to sound as rendered.
constexpr float kVorbisQuality = 0.3f;

// Encodes with libvorbis and collects the Ogg pages in memory, so that writeFile() gets the
// finished stream in one piece. The three header packets go in first and in this order, then the
// audio in blocks, then the end mark. The library's structs are cleared in the reverse order of
// their setup.
void writeOgg(const std::string& path, const std::vector<double>& left, const std::vector<double>& right) {
    vorbis_info vi;
    vorbis_info_init(&vi);
    if (vorbis_encode_init_vbr(&vi, 2, kRate, kVorbisQuality) != 0) {
        vorbis_info_clear(&vi);
        throw RecipeError(path + ": the Vorbis encoder refused its settings");
    }
    vorbis_comment vc;
    vorbis_comment_init(&vc);
    vorbis_dsp_state vd;
    vorbis_block vb;
    vorbis_analysis_init(&vd, &vi);
    vorbis_block_init(&vd, &vb);
    ogg_stream_state os;
    ogg_stream_init(&os, 1);  // a fixed serial number keeps the bytes reproducible

    std::string out;
    ogg_page page;
    auto put = [&](const ogg_page& p) {
        out.append(reinterpret_cast<const char*>(p.header), static_cast<size_t>(p.header_len));
        out.append(reinterpret_cast<const char*>(p.body), static_cast<size_t>(p.body_len));
    };
    ogg_packet id, comments, codebooks;
    vorbis_analysis_headerout(&vd, &vc, &id, &comments, &codebooks);
    ogg_stream_packetin(&os, &id);
    ogg_stream_packetin(&os, &comments);
    ogg_stream_packetin(&os, &codebooks);
    while (ogg_stream_flush(&os, &page) != 0) put(page);  // the audio starts on a page of its own

    // Moves everything the encoder has ready into pages. The encoder holds samples back until it
    // has enough for a block, so a call may produce nothing; this has to run after each
    // vorbis_analysis_wrote().
    auto drain = [&] {
        ogg_packet packet;
        while (vorbis_analysis_blockout(&vd, &vb) == 1) {
            vorbis_analysis(&vb, nullptr);
            vorbis_bitrate_addblock(&vb);
            while (vorbis_bitrate_flushpacket(&vd, &packet) == 1) {
                ogg_stream_packetin(&os, &packet);
                while (ogg_stream_pageout(&os, &page) != 0) put(page);
            }
        }
    };
    constexpr size_t kBlock = 4096;
    for (size_t at = 0; at < left.size(); at += kBlock) {
        const size_t n = std::min(kBlock, left.size() - at);
        float** buffer = vorbis_analysis_buffer(&vd, static_cast<int>(n));
        for (size_t i = 0; i < n; ++i) {
            buffer[0][i] = static_cast<float>(std::clamp(left[at + i], -1.0, 1.0));
            buffer[1][i] = static_cast<float>(std::clamp(right[at + i], -1.0, 1.0));
        }
        vorbis_analysis_wrote(&vd, static_cast<int>(n));
        drain();
    }
    // A count of zero tells the encoder that no more samples come. The drain after it gets the
    // last blocks out, and the flush writes the final page even if it is not full.
    vorbis_analysis_wrote(&vd, 0);  // the end of the stream
    drain();
    while (ogg_stream_flush(&os, &page) != 0) put(page);

    ogg_stream_clear(&os);
    vorbis_block_clear(&vb);
    vorbis_dsp_clear(&vd);
    vorbis_comment_clear(&vc);
    vorbis_info_clear(&vi);
    writeFile(path, out);
}

// Runs the stages for one recipe. layOut() must come before the check for notes and before the
// length is worked out, as it adds the notes of the sequences and returns the length a loop takes
// by default.
void render(const std::string& recipeFile, const std::string& outFile) {
    Recipe r = parse(recipeFile);
    double sequenced = layOut(r, recipeFile);
    if (r.notes.empty()) throw RecipeError(recipeFile + ": no notes");
    double length = 0;
    if (r.length) length = *r.length;
    else if (r.loop) length = sequenced;
    else
    {
        for (const auto& n : r.notes) length = std::max(length, n.time + n.dur + n.inst->release);
        // Adds one echo time for each tap louder than 0.01: with mix and feedback at 0.5 that is 6
        // taps. echo() goes on to weaker taps, and what passes the end is cut.
        for (double g = r.echoMix; g > 0.01; g *= r.echoFeedback) length += r.echoTime;
    }
    if (length <= 0) throw RecipeError(recipeFile + ": nothing to render");
    const size_t frames = static_cast<size_t>(std::lround(length * kRate));
    std::vector<double> left(frames), right(frames);
    for (size_t i = 0; i < r.notes.size(); ++i)
        renderNote(r.notes[i], *r.notes[i].inst, r.seed * 7919u + static_cast<uint32_t>(i), left, right, r.loop);
    echo(r, left, right);
    // Otherwise the sound ends with the last release, which reaches zero by itself. A loop must
    // not fade, since its end runs on into its start.
    if (!r.loop && (r.length || r.echoMix > 0)) {  // a cut tail or echo fades out instead of clicking
        size_t fade = std::min<size_t>(frames, kRate / 50);
        for (size_t i = 0; i < fade; ++i) {
            // Counts backwards from the end: the very last sample is multiplied by 0, and the gain
            // rises to nearly 1 over 20 ms, or over the whole sound if that is shorter.
            double g = static_cast<double>(i) / fade;
            left[frames - 1 - i] *= g;
            right[frames - 1 - i] *= g;
        }
    }
    // Measured after the echo and the fade, so the peak that is scaled is the one that ends up in
    // the file. Both channels share one scale, which keeps the stereo balance.
    double peak = 0;
    for (size_t i = 0; i < frames; ++i) peak = std::max({peak, std::abs(left[i]), std::abs(right[i])});
    // Also keeps the division below away from zero.
    if (peak < 1e-9) throw RecipeError(recipeFile + ": renders silence");
    // Decibels to a factor: -6 dB is about 0.501, so a mix that peaks at 2 is scaled by about
    // 0.25.
    double scale = std::pow(10.0, r.peakDb / 20) / peak;
    for (size_t i = 0; i < frames; ++i) {
        left[i] *= scale;
        right[i] *= scale;
    }
    if (outFile.ends_with(".ogg"))
        writeOgg(outFile, left, right);
    else
        writeWav(outFile, left, right);
}

}  // namespace

// Exits with 2 for wrong usage, 1 for a recipe or output that failed and 0 on success, so a build
// can tell them apart. The ending is checked here, which is why render() can take any name other
// than .ogg as WAV.
int main(int argc, char** argv) {
    if (argc != 3 || !(std::string_view(argv[2]).ends_with(".ogg") || std::string_view(argv[2]).ends_with(".wav"))) {
        std::cerr << "usage: soundgen RECIPE OUT.ogg|OUT.wav\n";
        return 2;
    }
    try {
        render(argv[1], argv[2]);
    } catch (const RecipeError& e) {
        std::cerr << "soundgen: " << e.what() << "\n";
        return 1;
    }
    return 0;
}
