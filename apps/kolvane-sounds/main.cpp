// kolvane-sounds: synthesises the game's short sound clips (interface, weapons, steps, hits, voices, effects,
// animals, music) and writes them as WAV files into content/Resources/Sounds/. The clips are committed data: the
// game never runs this tool. Every clip comes from a fixed seed, so running it again writes the same bytes.
//
//     kolvane-sounds [output folder]      (default: $KOLVANE_CONTENT/Resources/Sounds, else content/Resources/Sounds)
//     kolvane-sounds --help

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <string>
#include <vector>

#include "apps/common/folder_tool_args.hpp"

namespace {

constexpr double kPi = 3.14159265358979323846;
// effects and voices; music is written at a lower rate and 8 bits to stay small
constexpr int kRate = 22050;
constexpr int kMusicRate = 11025;

// A deterministic noise source (xorshift), so that the files do not change from run to run.
class Noise
{
public:
    // Xorshift maps zero to zero, so a zero seed would give -1 at every call; it becomes 1
    // instead.
    explicit Noise(std::uint32_t seed) : state_(seed == 0 ? 1 : seed) {}
    // uniform in -1..1
    double Next()
    {
        // The state is 32 bits wide, so the left shifts drop the high bits. The order and the
        // distances of the shifts fix the sequence: changing either changes the bytes of each clip
        // that uses noise.
        state_ ^= state_ << 13;
        state_ ^= state_ >> 17;
        state_ ^= state_ << 5;
        // A non-zero state stays non-zero, so it lies in 1..4294967295; the quotient runs from
        // just above 0 to 2, and taking 1 away centres it on zero.
        return static_cast<double>(state_) / 2147483647.5 - 1.0;
    }

private:
    std::uint32_t state_;
};

// Samples are plain doubles that may pass 1 in size while a clip is being built; Normalize brings
// them back and WriteWav clamps what is left. The rate travels with the samples because the
// filters, Mix and the WAV header all depend on it.
struct Clip
{
    int rate = kRate;
    std::vector<double> samples;

    double Seconds() const { return static_cast<double>(samples.size()) / rate; }
};

Clip Silence(double seconds, int rate = kRate)
{
    Clip clip;
    clip.rate = rate;
    // The cast drops a part sample: 0.25 s at 22050 gives 5512, not 5512.5.
    clip.samples.assign(static_cast<std::size_t>(seconds * rate), 0.0);
    return clip;
}

// fills every sample with f(time in seconds, sample index)
void Render(Clip& clip, const std::function<double(double, std::size_t)>& f)
{
    for (std::size_t i = 0; i < clip.samples.size(); ++i) {
        // Adds to what is there, so on a fresh Silence the result is f alone. f is called once a
        // sample in rising order, and the callers rely on that: their lambdas carry a phase, a
        // noise state or a filter history from one sample to the next.
        clip.samples[i] += f(static_cast<double>(i) / clip.rate, i);
    }
}

// attack then exponential decay; zero before start
double Envelope(double t, double attack, double decay)
{
    if (t < 0) {
        return 0;
    }
    // The ramp reaches 1 at t = attack, where the decay also starts from 1, so there is no jump.
    // With an attack of zero this branch is not taken and nothing is divided by zero. The level
    // falls to about 0.37 once `decay` seconds have passed after the attack.
    if (t < attack) {
        return t / attack;
    }
    return std::exp(-(t - attack) / decay);
}

// a one-pole low-pass over the whole clip (cutoff in Hz)
void LowPass(Clip& clip, double cutoff)
{
    // The share of the gap to the input that each step closes, between 0 and 1: a cutoff of 4500
    // Hz at 22050 gives about 0.72, a lower cutoff a smaller share and a duller sound.
    const double a = 1.0 - std::exp(-2.0 * kPi * cutoff / clip.rate);
    double y = 0;
    for (double& s : clip.samples) {
        y += a * (s - y);
        s = y;
    }
}

// The counterpart of LowPass, also in place: it passes on the changes of the input and lets a
// steady level die away. A cutoff of 80 Hz at 22050 gives a factor of about 0.977 a sample.
void HighPass(Clip& clip, double cutoff)
{
    const double a = std::exp(-2.0 * kPi * cutoff / clip.rate);
    double previous_in = 0;
    double y = 0;
    for (double& s : clip.samples) {
        y = a * (y + s - previous_in);
        // The input has to be kept before s is overwritten, since the next step needs the
        // unfiltered value.
        previous_in = s;
        s = y;
    }
}

// Scales the clip so that its largest sample has the size `peak`, then fades the ends. The fade
// comes last, so a clip whose loudest sample lies within it ends up a little below `peak`.
void Normalize(Clip& clip, double peak)
{
    double max = 0;
    for (const double s : clip.samples) {
        max = std::max(max, std::fabs(s));
    }
    // A silent or empty clip has no peak to scale by and is left at zero.
    if (max > 0) {
        for (double& s : clip.samples) {
            s *= peak / max;
        }
    }
    // a short fade at both ends so that no clip starts or stops with a click
    const std::size_t fade = std::min<std::size_t>(clip.samples.size() / 2, static_cast<std::size_t>(clip.rate / 200));
    // The fade is 110 samples at 22050 and 55 at 11025, about 5 ms. Half the clip's length is its
    // upper limit, so the two ends do not overlap, and an empty clip skips the loop.
    for (std::size_t i = 0; i < fade; ++i) {
        // The gain starts at 0, which makes the first and the last sample exactly zero.
        const double g = static_cast<double>(i) / static_cast<double>(fade);
        clip.samples[i] *= g;
        clip.samples[clip.samples.size() - 1 - i] *= g;
    }
}

// a burst of filtered noise: shots, hits, steps, explosions
Clip Burst(double seconds, std::uint32_t seed, double attack, double decay, double low_cut, double high_cut,
           double body_hz = 0, double body_gain = 0)
{
    // Silence is called without a rate, so a burst comes out at kRate, as do Tone and Vowel.
    Clip clip = Silence(seconds);
    Noise noise(seed);
    Render(clip, [&](double t, std::size_t) {
        const double e = Envelope(t, attack, decay);
        // The noise follows the envelope e; the sine that gives the sound its body is scaled by e
        // and by a second, slower envelope too. With the default body_gain of 0 the burst is noise
        // alone.
        return e * (noise.Next() + body_gain * std::sin(2 * kPi * body_hz * t) * Envelope(t, attack, decay * 2));
    });
    // The filters change the level, so Normalize has to follow them. high_cut is the low-pass
    // cutoff and low_cut the high-pass one; a low_cut of 0 leaves the high-pass out.
    LowPass(clip, high_cut);
    if (low_cut > 0) {
        HighPass(clip, low_cut);
    }
    Normalize(clip, 0.9);
    return clip;
}

// a pitched tone with a falling or rising glide and harmonics: interface sounds, calls, voices
Clip Tone(double seconds, double f0, double f1, double attack, double decay, std::vector<double> harmonics,
          double vibrato_hz = 0, double vibrato_depth = 0, double noise_amount = 0, std::uint32_t seed = 7)
{
    Clip clip = Silence(seconds);
    // The seed makes a difference only when noise_amount is not zero, so purely tonal clips can
    // share the default.
    Noise noise(seed);
    double phase = 0;
    Render(clip, [&](double t, std::size_t) {
        const double k = std::min(t / seconds, 1.0);
        const double f = (f0 + (f1 - f0) * k) * (1.0 + vibrato_depth * std::sin(2 * kPi * vibrato_hz * t));
        // The phase is summed up step by step because the frequency moves. Taking sin(2 pi f t)
        // with a gliding f would overshoot: a glide from 600 to 900 Hz would sound 1200 Hz at its
        // end.
        phase += 2 * kPi * f / clip.rate;
        double s = 0;
        for (std::size_t h = 0; h < harmonics.size(); ++h) {
            // Entry h is the gain of the harmonic at h + 1 times the pitch: {1, 0.0, 0.5} is the
            // fundamental with the third harmonic at half its strength.
            s += harmonics[h] * std::sin(phase * static_cast<double>(h + 1));
        }
        return Envelope(t, attack, decay) * (s + noise_amount * noise.Next());
    });
    Normalize(clip, 0.8);
    return clip;
}

// clip b added into a at an offset in seconds, scaled
void Mix(Clip& a, const Clip& b, double offset, double gain)
{
    // The offset is counted at the rate of a and the samples are added one for one, without
    // resampling, so both clips must have the same rate. The offset must not be negative, as it
    // becomes an unsigned index.
    const std::size_t start = static_cast<std::size_t>(offset * a.rate);
    // The target grows when b reaches past its end: 0.35 s mixed into a clip of 0.25 s at 0.09 s
    // makes it 0.44 s long. The sum can pass 1, which is why callers normalize afterwards.
    if (a.samples.size() < start + b.samples.size()) {
        a.samples.resize(start + b.samples.size(), 0.0);
    }
    for (std::size_t i = 0; i < b.samples.size(); ++i) {
        a.samples[start + i] += gain * b.samples[i];
    }
}

// a voice-like vowel: a buzzing source through two formant resonances
Clip Vowel(double seconds, double pitch0, double pitch1, double formant1, double formant2, std::uint32_t seed)
{
    Clip clip = Silence(seconds);
    Noise noise(seed);
    double phase = 0;
    double y1 = 0, y1p = 0, y2 = 0, y2p = 0;
    // Gives the two feedback factors of a resonance at f. r sets how long it rings: a bandwidth of
    // 90 Hz at 22050 gives about 0.987, and a narrower one comes closer to 1. For a positive
    // bandwidth r stays below 1, so the ringing dies out.
    const auto coefficients = [&](double f, double bandwidth, double& b1, double& b2) {
        const double r = std::exp(-kPi * bandwidth / clip.rate);
        b1 = 2 * r * std::cos(2 * kPi * f / clip.rate);
        b2 = -r * r;
    };
    double a1, a2, c1, c2;
    coefficients(formant1, 90, a1, a2);
    coefficients(formant2, 120, c1, c2);
    Render(clip, [&](double t, std::size_t) {
        const double k = std::min(t / seconds, 1.0);
        const double f = (pitch0 + (pitch1 - pitch0) * k) * (1.0 + 0.02 * std::sin(2 * kPi * 5.5 * t));
        phase += f / clip.rate;
        // Here the phase counts cycles, not radians as in Tone; keeping its fraction gives the
        // 0..1 ramp that the next line turns into a sawtooth from -1 to 1.
        phase -= std::floor(phase);
        const double source = (phase * 2 - 1) + 0.15 * noise.Next();
        // Both resonances are fed by the same source side by side, each with its own last two
        // outputs. The older output must be saved before the newer one is overwritten, or the
        // filter loses its second step of history.
        const double n1 = source + a1 * y1 + a2 * y1p;
        y1p = y1;
        y1 = n1;
        const double n2 = source + c1 * y2 + c2 * y2p;
        y2p = y2;
        y2 = n2;
        // The decay is tied to the length, so short and long vowels die away alike: one of 0.35 s
        // is down to about 0.13 at its end, and the fade in Normalize takes off the rest.
        return Envelope(t, 0.03, seconds * 0.45) * (n1 + 0.6 * n2);
    });
    HighPass(clip, 80);
    Normalize(clip, 0.8);
    return clip;
}

// a short melody in a pentatonic scale over a plucked bass: the background music
Clip Melody(double seconds, double root, const std::vector<int>& steps, double beat, std::uint32_t seed, bool tense)
{
    Clip clip = Silence(seconds, kMusicRate);
    // Semitones above the root; from the sixth entry on, both scales repeat in the next octave (12
    // is the root again, doubled).
    static const int kScale[] = {0, 2, 4, 7, 9, 12, 14, 16};
    static const int kMinorScale[] = {0, 3, 5, 7, 10, 12, 15, 17};
    // Used by the brush alone, so the seed has no effect on a piece that is not tense.
    Noise noise(seed);
    // Whole beats only: 14 s at 0.3 s a beat gives 46 notes, and what is left over holds the tail
    // of the last ones.
    const int count = static_cast<int>(seconds / beat);
    for (int n = 0; n < count; ++n) {
        // The steps start over when they run out, so the list must not be empty. They index the
        // scale and are not semitones themselves; they must not be negative, since `% 8` only
        // guards the upper end.
        const int step = steps[static_cast<std::size_t>(n) % steps.size()];
        const int semitone = tense ? kMinorScale[step % 8] : kScale[step % 8];
        // Twelve semitones double the frequency: with a root of 196 Hz, step 3 of the calm scale
        // is 7 semitones up, about 293.7 Hz.
        const double f = root * std::pow(2.0, semitone / 12.0);
        const double start = n * beat;
        // A note lasts 1.6 beats and so rings on under the next one.
        Clip note = Silence(beat * 1.6, kMusicRate);
        double phase = 0;
        Render(note, [&](double t, std::size_t) {
            phase += 2 * kPi * f / kMusicRate;
            // a plucked string: strong attack, soft harmonics that fade faster than the fundamental
            return Envelope(t, 0.005, 0.35) * (std::sin(phase) + 0.4 * std::sin(2 * phase) * std::exp(-t * 6) +
                                               0.2 * std::sin(3 * phase) * std::exp(-t * 9));
        });
        Mix(clip, note, start, 0.5);
        // Each fourth note starts a bass note that lasts four beats, up to the start of the next.
        if (n % 4 == 0) {
            Clip bass = Silence(beat * 4, kMusicRate);
            // The bass lies an octave below the root. In a tense piece every second one is five
            // semitones higher: for a root of 146.8 Hz it alternates between 73.4 and about 98 Hz.
            const double fb = root / 2 * (tense && (n / 4) % 2 == 1 ? std::pow(2.0, 5 / 12.0) : 1.0);
            double bass_phase = 0;
            Render(bass, [&](double t, std::size_t) {
                bass_phase += 2 * kPi * fb / kMusicRate;
                return Envelope(t, 0.01, 0.8) * std::sin(bass_phase);
            });
            Mix(clip, bass, start, 0.45);
        }
        if (tense) {
            // a brushed snare on the off-beats keeps the chase moving
            Clip brush = Silence(0.12, kMusicRate);
            Render(brush, [&](double t, std::size_t) { return Envelope(t, 0.002, 0.03) * noise.Next(); });
            Mix(clip, brush, start + beat / 2, 0.25);
        }
    }
    // The last notes ring past the end and have made the clip longer. Cutting it back has to come
    // before Normalize, so that the fade falls on the new end and hides the cut.
    clip.samples.resize(static_cast<std::size_t>(seconds * kMusicRate));
    Normalize(clip, 0.7);
    return clip;
}

// WAV writing: mono PCM, 16 bits, or 8 bits for the music
void PutU32(std::ofstream& out, std::uint32_t v)
{
    // WAV numbers are stored low byte first, so the bytes are split by hand and do not depend on
    // the machine's own order: 22050 (0x5622) is written as 22 56 00 00.
    const char b[4] = {static_cast<char>(v & 0xFF), static_cast<char>((v >> 8) & 0xFF),
                       static_cast<char>((v >> 16) & 0xFF), static_cast<char>((v >> 24) & 0xFF)};
    out.write(b, 4);
}

void PutU16(std::ofstream& out, std::uint16_t v)
{
    const char b[2] = {static_cast<char>(v & 0xFF), static_cast<char>((v >> 8) & 0xFF)};
    out.write(b, 2);
}

// `bits` must be 8 or 16: for another value the samples would still be written as 16 bits, under a
// header that says otherwise.
bool WriteWav(const std::filesystem::path& path, const Clip& clip, int bits)
{
    std::ofstream out(path, std::ios::binary);
    if (!out) {
        return false;
    }
    const std::uint32_t bytes_per_sample = static_cast<std::uint32_t>(bits / 8);
    const std::uint32_t data_size = static_cast<std::uint32_t>(clip.samples.size()) * bytes_per_sample;
    out.write("RIFF", 4);
    // This size leaves out the first eight bytes of the file: of the 44 bytes of header 36 remain,
    // plus the samples.
    PutU32(out, 36 + data_size);
    out.write("WAVEfmt ", 8);
    // The format block is 16 bytes long: PCM, one channel, the rate, bytes a second, bytes a frame
    // and bits a sample. With one channel a frame is a single sample, so a 16-bit clip at 22050
    // has 44100 bytes a second.
    PutU32(out, 16);
    PutU16(out, 1);
    PutU16(out, 1);
    PutU32(out, static_cast<std::uint32_t>(clip.rate));
    PutU32(out, static_cast<std::uint32_t>(clip.rate) * bytes_per_sample);
    PutU16(out, static_cast<std::uint16_t>(bytes_per_sample));
    PutU16(out, static_cast<std::uint16_t>(bits));
    out.write("data", 4);
    PutU32(out, data_size);
    for (const double s : clip.samples) {
        // A sample outside -1..1 would wrap round in the integer casts below and be heard as a
        // loud crack.
        const double c = std::clamp(s, -1.0, 1.0);
        if (bits == 8) {
            // 8-bit WAV samples are unsigned with silence at 128: -1, 0 and 1 become 1, 128 and
            // 255.
            const auto v = static_cast<std::uint8_t>(std::lround(c * 127.0) + 128);
            out.put(static_cast<char>(v));
        } else {
            // 16-bit samples are signed, from -32767 to 32767; the cast to unsigned keeps their
            // bit pattern for PutU16.
            PutU16(out, static_cast<std::uint16_t>(static_cast<std::int16_t>(std::lround(c * 32767.0))));
        }
    }
    // The stream stays in its failed state after a failed write, so one test here reports any
    // failure it has recorded by now.
    return static_cast<bool>(out);
}

// One file to write: `name` becomes its name without the extension. `make` is run by main when the
// file's turn comes, so building the catalogue synthesises nothing.
struct Entry
{
    std::string name;
    std::function<Clip()> make;
    int bits = 16;
};

// Names must be unique, since a later entry would overwrite the file of an earlier one. Each clip
// makes its own Noise from its seed, so entries do not affect one another and can be moved, except
// for the steps and hits, which draw their seeds from a running counter.
std::vector<Entry> Catalogue()
{
    std::vector<Entry> e;
    // interface
    e.push_back({"ui_click", [] { return Tone(0.06, 1800, 1400, 0.002, 0.015, {1, 0.3}); }});
    e.push_back({"ui_open", [] { return Tone(0.12, 600, 900, 0.005, 0.05, {1, 0.4, 0.1}); }});
    e.push_back({"ui_close", [] { return Tone(0.12, 900, 600, 0.005, 0.05, {1, 0.4, 0.1}); }});
    e.push_back({"ui_money", [] {
                     // two coins ringing one after the other
                     Clip c = Tone(0.25, 2400, 2380, 0.002, 0.08, {1, 0.0, 0.5, 0.0, 0.25});
                     Mix(c, Tone(0.35, 3200, 3150, 0.002, 0.1, {1, 0.0, 0.4}), 0.09, 0.8);
                     // Tone has already normalized each part, but their sum can pass 1, so a mixed
                     // clip is brought to its peak again. The other mixed clips below do the same.
                     Normalize(c, 0.8);
                     return c;
                 }});
    e.push_back({"ui_error", [] { return Tone(0.25, 220, 180, 0.005, 0.12, {1, 0.6, 0.4, 0.2}); }});
    e.push_back({"ui_notify", [] {
                     Clip c = Tone(0.15, 880, 880, 0.005, 0.06, {1, 0.2});
                     // The second note, a fifth higher, enters at 0.1 s while the first is still
                     // sounding.
                     Mix(c, Tone(0.2, 1320, 1320, 0.005, 0.08, {1, 0.2}), 0.1, 0.9);
                     Normalize(c, 0.8);
                     return c;
                 }});
    e.push_back({"ui_death", [] { return Tone(1.2, 220, 110, 0.02, 0.5, {1, 0.5, 0.3, 0.2}, 4, 0.01); }});
    e.push_back({"ui_wanted", [] { return Tone(0.9, 1250, 1240, 0.002, 0.3, {1, 0.0, 0.7, 0.0, 0.5, 0.3}); }});
    // weapons
    e.push_back({"wp_revolver_shot", [] { return Burst(0.45, 11, 0.001, 0.07, 60, 4500, 90, 0.8); }});
    e.push_back({"wp_rifle_shot", [] { return Burst(0.6, 12, 0.001, 0.09, 50, 6000, 70, 1.0); }});
    e.push_back({"wp_shotgun_shot", [] { return Burst(0.7, 13, 0.001, 0.13, 40, 3500, 55, 1.2); }});
    e.push_back({"wp_reload", [] {
                     // Three clicks, at 0, 0.18 and 0.36 s, each with a seed and a band of its own
                     // so that they do not sound alike.
                     Clip c = Burst(0.05, 14, 0.001, 0.01, 800, 7000);
                     Mix(c, Burst(0.06, 15, 0.001, 0.012, 600, 6000), 0.18, 0.9);
                     Mix(c, Burst(0.05, 16, 0.001, 0.01, 900, 8000), 0.36, 1.0);
                     Normalize(c, 0.8);
                     return c;
                 }});
    e.push_back({"wp_cock", [] {
                     Clip c = Burst(0.04, 17, 0.001, 0.008, 1000, 9000);
                     Mix(c, Burst(0.05, 18, 0.001, 0.01, 700, 7000), 0.08, 1.0);
                     Normalize(c, 0.8);
                     return c;
                 }});
    e.push_back({"wp_empty", [] { return Burst(0.05, 19, 0.001, 0.006, 1500, 9000); }});
    // The long attack of 0.08 s lets the noise swell up instead of striking at once.
    e.push_back({"wp_melee_swing", [] { return Burst(0.3, 20, 0.08, 0.06, 300, 1800); }});
    e.push_back({"wp_melee_hit", [] { return Burst(0.25, 21, 0.002, 0.05, 80, 1500, 120, 0.6); }});
    e.push_back({"wp_explosion", [] { return Burst(1.8, 22, 0.003, 0.45, 20, 1200, 40, 1.5); }});
    // A decay longer than the clip keeps the hiss nearly level: after one second it is still at
    // about 0.62.
    e.push_back({"wp_fuse", [] { return Burst(1.0, 23, 0.05, 2.0, 2000, 8000); }});
    // footsteps (two variants each)
    const struct
    {
        const char* name;
        double low;
        double high;
        double decay;
    } steps[] = {{"ground", 60, 900, 0.03},   {"wood", 120, 2000, 0.025}, {"grass", 300, 3500, 0.04},
                 {"stone", 150, 3000, 0.018}, {"water", 200, 2500, 0.06}, {"horse", 50, 1500, 0.035}};
    // Counts on through the steps and the hits: twelve step clips take 40 to 51, nine hits 52 to
    // 60. Adding or moving a surface shifts the seeds of those behind it, and so changes their
    // files.
    std::uint32_t seed = 40;
    for (const auto& s : steps) {
        for (int v = 1; v <= 2; ++v) {
            const double low = s.low;
            // The second variant is duller, its upper cutoff 15% lower (ground: 765 Hz instead of
            // 900), and has a different seed.
            const double high = s.high * (v == 1 ? 1.0 : 0.85);
            const double decay = s.decay;
            const std::uint32_t this_seed = seed++;
            // The lambda runs in main after this function has returned, so it must capture by
            // value; references to these locals would dangle.
            e.push_back({std::string("fs_") + s.name + "_" + std::to_string(v),
                         [=] { return Burst(0.18, this_seed, 0.003, decay, low, high); }});
        }
    }
    // bullet hits by surface
    const struct
    {
        const char* name;
        double low;
        double high;
        double decay;
        // The gain of a tone laid over the noise, for surfaces that ring; 0 leaves it out.
        double ring;
    } hits[] = {{"concrete", 200, 5000, 0.03, 0}, {"brick", 150, 3500, 0.035, 0},    {"metal", 400, 9000, 0.15, 1.0},
                {"wood", 100, 2500, 0.04, 0.4},   {"glass", 1500, 10000, 0.12, 0.8}, {"grass", 200, 2500, 0.03, 0},
                {"flesh", 60, 1200, 0.05, 0.3},   {"ground", 60, 1500, 0.04, 0},     {"water", 300, 3000, 0.15, 0}};
    for (const auto& h : hits) {
        const double low = h.low;
        const double high = h.high;
        const double decay = h.decay;
        const double ring = h.ring;
        const std::uint32_t this_seed = seed++;
        e.push_back({std::string("hit_") + h.name, [=] {
                         Clip c = Burst(0.35, this_seed, 0.001, decay, low, high);
                         if (ring > 0) {
                             // The tone takes its pitch from the top of the band and outlasts the
                             // noise: for metal it glides from 2700 to 2520 Hz and decays over
                             // 0.225 s instead of 0.15.
                             Mix(c, Tone(0.35, high * 0.3, high * 0.28, 0.001, decay * 1.5, {1, 0.0, 0.5}), 0, ring);
                             Normalize(c, 0.85);
                         }
                         return c;
                     }});
    }
    // voices: a man (pitch about 120 Hz) and a woman (about 220 Hz)
    e.push_back({"vo_man_hurt_1", [] { return Vowel(0.35, 170, 120, 700, 1200, 60); }});
    e.push_back({"vo_man_hurt_2", [] { return Vowel(0.3, 160, 130, 600, 1000, 61); }});
    e.push_back({"vo_man_death", [] { return Vowel(0.9, 150, 80, 650, 1100, 62); }});
    e.push_back({"vo_man_hey", [] { return Vowel(0.4, 130, 150, 550, 1800, 63); }});
    e.push_back({"vo_man_laugh", [] {
                     // Three syllables, each lower and softer than the one before. They start 0.18
                     // s apart and the first two last 0.14 s, which leaves a short gap between
                     // them.
                     Clip c = Vowel(0.14, 140, 130, 750, 1300, 64);
                     Mix(c, Vowel(0.14, 135, 125, 750, 1300, 65), 0.18, 0.9);
                     Mix(c, Vowel(0.16, 130, 115, 750, 1300, 66), 0.36, 0.8);
                     Normalize(c, 0.8);
                     return c;
                 }});
    e.push_back({"vo_woman_hurt_1", [] { return Vowel(0.35, 320, 240, 850, 1600, 70); }});
    e.push_back({"vo_woman_hurt_2", [] { return Vowel(0.3, 300, 250, 800, 1500, 71); }});
    e.push_back({"vo_woman_death", [] { return Vowel(0.9, 280, 160, 800, 1400, 72); }});
    e.push_back({"vo_woman_hey", [] { return Vowel(0.4, 230, 270, 650, 2200, 73); }});
    e.push_back({"vo_woman_laugh", [] {
                     Clip c = Vowel(0.13, 280, 260, 900, 1700, 74);
                     Mix(c, Vowel(0.13, 270, 250, 900, 1700, 75), 0.16, 0.9);
                     Mix(c, Vowel(0.15, 260, 230, 900, 1700, 76), 0.32, 0.8);
                     Normalize(c, 0.8);
                     return c;
                 }});
    // effects
    e.push_back({"fx_whistle", [] { return Tone(0.7, 1900, 2300, 0.03, 0.3, {1, 0.05}, 6, 0.01, 0.05); }});
    e.push_back({"fx_bell", [] { return Tone(1.5, 660, 658, 0.002, 0.6, {1, 0.0, 0.6, 0.0, 0.4, 0.0, 0.2}); }});
    e.push_back({"fx_door", [] { return Burst(0.5, 80, 0.01, 0.12, 60, 900, 140, 0.5); }});
    e.push_back({"fx_pickup", [] { return Tone(0.12, 700, 1100, 0.003, 0.05, {1, 0.3}); }});
    e.push_back({"fx_fire_loop", [] { return Burst(2.0, 81, 0.3, 10.0, 200, 2500); }});
    e.push_back({"fx_wind_loop", [] {
                     Clip c = Burst(3.0, 82, 0.8, 10.0, 100, 600);
                     return c;
                 }});
    e.push_back({"fx_train_horn", [] {
                     // Two tones a major third apart, started together.
                     Clip c = Tone(1.4, 311, 311, 0.08, 1.0, {1, 0.6, 0.4, 0.3, 0.2});
                     Mix(c, Tone(1.4, 392, 392, 0.08, 1.0, {1, 0.5, 0.3, 0.2}), 0, 0.8);
                     Normalize(c, 0.8);
                     return c;
                 }});
    // animals
    e.push_back({"an_horse_neigh", [] { return Tone(1.1, 900, 500, 0.05, 0.5, {1, 0.5, 0.3}, 12, 0.06, 0.2); }});
    e.push_back({"an_horse_snort", [] { return Burst(0.4, 90, 0.02, 0.1, 150, 1800); }});
    e.push_back({"an_deer_call", [] { return Tone(0.6, 700, 500, 0.03, 0.25, {1, 0.3}, 0, 0, 0.1); }});
    e.push_back({"an_boar_grunt", [] { return Vowel(0.35, 90, 70, 400, 900, 91); }});
    e.push_back({"an_bear_growl", [] { return Vowel(1.0, 70, 55, 350, 700, 92); }});
    e.push_back({"an_wolf_howl", [] { return Tone(2.0, 450, 620, 0.3, 1.0, {1, 0.2}, 4, 0.02, 0.03); }});
    e.push_back({"an_buffalo_low", [] { return Vowel(0.9, 85, 75, 450, 800, 93); }});
    e.push_back({"an_croc_hiss", [] { return Burst(0.9, 94, 0.1, 0.4, 2500, 9000); }});
    e.push_back({"an_bird_chirp", [] {
                     Clip c = Tone(0.08, 3500, 4500, 0.003, 0.03, {1});
                     Mix(c, Tone(0.08, 3800, 4800, 0.003, 0.03, {1}), 0.12, 0.9);
                     Normalize(c, 0.7);
                     return c;
                 }});
    // the train and the wagons: running loops, the bell and the horn
    e.push_back({"ve_train_run", [] {
                     // four puffs of steam a turn of the wheels over a low rumble
                     Clip c = Burst(1.2, 120, 0.3, 0.6, 40, 300);
                     // The puffs start every 0.3 s, a quarter of the clip, so the same gap follows
                     // the last one when the clip is repeated. Each has its own seed.
                     for (int i = 0; i < 4; ++i) {
                         Mix(c, Burst(0.22, 121 + static_cast<std::uint32_t>(i), 0.01, 0.08, 300, 3000), i * 0.3, 0.9);
                     }
                     c.samples.resize(static_cast<std::size_t>(1.2 * c.rate));
                     Normalize(c, 0.8);
                     return c;
                 }});
    e.push_back({"ve_train_bell", [] { return Tone(1.4, 1050, 1045, 0.002, 0.6, {1, 0.0, 0.6, 0.0, 0.4, 0.3}); }});
    e.push_back({"ve_train_horn", [] {
                     // a steam whistle: two pipes a fifth apart with breath
                     Clip c = Tone(1.6, 440, 436, 0.08, 1.4, {1, 0.5, 0.25}, 0, 0, 0.05, 130);
                     Mix(c, Tone(1.6, 660, 654, 0.08, 1.4, {1, 0.4}, 0, 0, 0.05, 131), 0, 0.7);
                     Normalize(c, 0.8);
                     return c;
                 }});
    e.push_back({"ve_wagon_move", [] {
                     // wooden wheels knocking over the ruts, and the creak of the box
                     Clip c = Burst(1.0, 140, 0.2, 0.5, 60, 900);
                     for (int i = 0; i < 5; ++i) {
                         Mix(c, Burst(0.08, 141 + static_cast<std::uint32_t>(i), 0.002, 0.03, 200, 2500, 180, 0.5),
                             i * 0.19, 0.7);
                     }
                     Mix(c, Tone(0.4, 320, 280, 0.1, 0.2, {1, 0.6, 0.3}, 6, 0.03, 0.2, 146), 0.45, 0.25);
                     // Holds the clip to one second whatever is mixed in; as it stands, the last
                     // part, the creak, ends at 0.85 s.
                     c.samples.resize(static_cast<std::size_t>(1.0 * c.rate));
                     Normalize(c, 0.7);
                     return c;
                 }});
    // music (8-bit, low rate): two calm pieces for towns and the menu, two tense ones for the chase
    e.push_back({"mu_calm_1",
                 [] {
                     return Melody(12.0, 196.0, {0, 2, 4, 2, 3, 4, 5, 4, 2, 1, 0, 1}, 0.5, 100, false);
                 },
                 8});
    e.push_back({"mu_calm_2",
                 [] {
                     // 20 beats over 12 steps: the phrase is played once and then as far as its
                     // eighth step.
                     return Melody(12.0, 174.6, {4, 3, 2, 0, 2, 3, 4, 6, 5, 4, 2, 0}, 0.6, 101, false);
                 },
                 8});
    // 40 beats of a quarter second play the eight steps five times.
    e.push_back({"mu_tense_1", [] { return Melody(10.0, 146.8, {0, 0, 3, 0, 4, 3, 0, 2}, 0.25, 102, true); }, 8});
    e.push_back({"mu_tense_2", [] { return Melody(10.0, 164.8, {5, 4, 3, 0, 3, 4, 1, 0}, 0.25, 103, true); }, 8});
    // the saloon's piano (ragtime-like phrases, 8-bit), the interiors' creaks and breaks
    e.push_back({"mu_piano_1",
                 [] {
                     return Melody(14.0, 261.6, {0, 2, 4, 5, 4, 2, 4, 0, 1, 3, 5, 4}, 0.3, 110, false);
                 },
                 8});
    e.push_back({"mu_piano_2",
                 [] {
                     return Melody(14.0, 293.7, {4, 2, 0, 2, 4, 4, 4, 3, 2, 3, 4, 0}, 0.3, 111, false);
                 },
                 8});
    e.push_back({"mu_piano_3",
                 [] {
                     return Melody(14.0, 246.9, {0, 4, 3, 5, 2, 4, 1, 3, 0, 2, 4, 0}, 0.3, 112, false);
                 },
                 8});
    // Seeds 120 to 122 also occur in the train's clip; that does no harm, as the filters and
    // envelopes differ.
    e.push_back({"fx_drawer_open", [] { return Burst(0.35, 120, 0.03, 0.12, 200, 1600, 90, 0.3); }});
    e.push_back({"fx_drawer_close", [] { return Burst(0.25, 121, 0.005, 0.06, 120, 1200, 70, 0.6); }});
    e.push_back({"fx_creak", [] { return Tone(0.8, 180, 140, 0.1, 0.5, {1, 0.6, 0.4, 0.3}, 9, 0.05, 0.15); }});
    e.push_back({"fx_glass_break", [] {
                     Clip c = Burst(0.6, 122, 0.002, 0.2, 2500, 11000);
                     Mix(c, Tone(0.3, 3200, 2900, 0.002, 0.1, {1, 0.4}), 0.0, 0.4);
                     Normalize(c, 0.8);
                     return c;
                 }});
    return e;
}

std::filesystem::path DefaultFolder()
{
    // A variable that is set but empty counts as not set.
    if (const char* content = std::getenv("KOLVANE_CONTENT"); content != nullptr && *content != '\0') {
        return std::filesystem::path(content) / "Resources" / "Sounds";
    }
    // Relative, so it depends on the directory the tool is started from.
    return std::filesystem::path("content") / "Resources" / "Sounds";
}

constexpr const char* kUsage =
    "usage: kolvane-sounds [FOLDER]\n"
    "Synthesises the game's sound clips and writes them as WAV files into FOLDER (default:\n"
    "$KOLVANE_CONTENT/Resources/Sounds, else content/Resources/Sounds). The same clips come out at every run.\n"
    "  --help    this text\n";

} // namespace

int main(int argc, char** argv)
{
    // The default has to be in place before the arguments are read, because ReadFolderArgs changes
    // the folder only when one is given.
    std::filesystem::path folder = DefaultFolder();
    if (const auto code =
            kolvane_tools::ReadFolderArgs(argc, argv, "kolvane-sounds", kUsage, "output folder", folder)) {
        return *code;
    }
    std::error_code ec;
    // A folder that already exists is no error, so `ec` is tested and not the return value, which
    // is false in that case too.
    std::filesystem::create_directories(folder, ec);
    if (ec) {
        std::cerr << "kolvane-sounds: cannot make " << folder << ": " << ec.message() << "\n";
        return 1;
    }
    int written = 0;
    for (const Entry& entry : Catalogue()) {
        const std::filesystem::path file = folder / (entry.name + ".wav");
        // Each clip is made, written and released before the next, so one finished clip at a time
        // is held in memory.
        const Clip clip = entry.make();
        if (!WriteWav(file, clip, entry.bits)) {
            std::cerr << "kolvane-sounds: cannot write " << file << "\n";
            // The first failure ends the run; the files written before it stay in the folder.
            return 1;
        }
        ++written;
    }
    std::cout << "kolvane-sounds: wrote " << written << " clips to " << folder.string() << "\n";
    return 0;
}
