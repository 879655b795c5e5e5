/*
 * Computes short mono sounds from noise, oscillators and filters, and returns them as 16-bit
 * samples paired with file names. Each sound function sets up its own generators and hands
 * render() a formula of the time in seconds; render() evaluates it sample by sample, then scales,
 * fades and rounds the result. The formulas keep state between calls (noise, filter memory,
 * phase), so they must run exactly once per sample, in rising time. Within a formula only the
 * ratios between the parts matter, since render() sets the final loudness.
 */
#include "sounds.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <numbers>

namespace brakmor::miscdata {
namespace {

constexpr double kTwoPi = 2 * std::numbers::pi;

// Our own generator rather than <random>'s distributions, whose output may differ between
// standard libraries: the noise must be the same bytes on every build.
class Noise {
 public:
  // The seed must not be zero: shifts and XORs would leave the state at zero, and next() would
  // return -1 for ever.
  explicit Noise(std::uint32_t seed) : state_(seed) {}
  double next() {  // [-1, 1)
    state_ ^= state_ << 13;
    state_ ^= state_ >> 17;
    state_ ^= state_ << 5;
    return state_ / 2147483648.0 - 1.0;
  }

 private:
  std::uint32_t state_;
};

class LowPass {
 public:
  double operator()(double x, double cutoff) {
    // Moves the output a share of the way towards the input. The share is about 0.68 for a cutoff
    // of 4000 Hz but 0.16 for 600 Hz, so a low cutoff also makes noise much quieter.
    y_ += (1 - std::exp(-kTwoPi * cutoff / kSampleRate)) * (x - y_);
    return y_;
  }

 private:
  double y_ = 0;
};

// A state-variable filter's band output: noise through it sounds like rushing air.
class BandPass {
 public:
  double operator()(double x, double centre, double damping) {
    const double f = 2 * std::sin(std::numbers::pi * centre / kSampleRate);
    // The order of the updates matters: the high part uses the new low_ but the old band_, and
    // band_ changes last.
    low_ += f * band_;
    const double high = x - low_ - damping * band_;
    band_ += f * high;
    return band_;
  }

 private:
  double low_ = 0, band_ = 0;
};

// A tone whose frequency may change from sample to sample without jumps in phase.
class Oscillator {
 public:
  double sine(double frequency) { return std::sin(advance(frequency)); }
  double square(double frequency) { return advance(frequency) < std::numbers::pi ? 1.0 : -1.0; }

 private:
  double advance(double frequency) {
    const double now = phase_;
    // Adding a step to the stored phase, rather than computing sin(frequency * t), keeps the wave
    // continuous while the frequency moves. The wrap keeps the phase below one turn, which the
    // comparison in square() relies on.
    phase_ = std::fmod(phase_ + kTwoPi * frequency / kSampleRate, kTwoPi);
    return now;
  }
  double phase_ = 0;
};

// 0 up to `from`, 1 beyond `to` and a straight line between; `from` must be less than `to`.
double ramp(double t, double from, double to) { return std::clamp((t - from) / (to - from), 0.0, 1.0); }

// Samples `seconds` of f(t), scales the loudest sample to `peak`, fades in over 1 ms and out
// over the last 12 ms, and rounds to 16 bits.
std::vector<std::int16_t> render(double seconds, double peak, const std::function<double(double)>& f) {
  const std::size_t n = static_cast<std::size_t>(std::lround(seconds * kSampleRate));
  // The wave is held unscaled first, because the gain depends on the loudest sample of the whole
  // sound.
  std::vector<double> wave(n);
  double loudest = 0;
  for (std::size_t i = 0; i < n; ++i) {
    wave[i] = f(static_cast<double>(i) / kSampleRate);
    loudest = std::max(loudest, std::abs(wave[i]));
  }
  const double fadeIn = 0.001 * kSampleRate, fadeOut = 0.012 * kSampleRate;
  std::vector<std::int16_t> out(n);
  for (std::size_t i = 0; i < n; ++i) {
    // An all-zero wave stays silent instead of dividing by zero.
    double gain = loudest > 0 ? peak / loudest : 0;
    gain *= std::min(1.0, i / fadeIn);
    const double left = static_cast<double>(n - 1 - i);
    // Half a cosine: the gain is about 0.5 with 132 samples left and exactly 0 on the last one.
    if (left < fadeOut) gain *= 0.5 - 0.5 * std::cos(std::numbers::pi * left / fadeOut);
    out[i] = static_cast<std::int16_t>(std::lround(std::clamp(wave[i] * gain, -1.0, 1.0) * 32767));
  }
  return out;
}

std::vector<std::int16_t> gun() {
  Noise noise(0x6A11);
  LowPass soften;
  Oscillator thump;
  return render(0.12, 0.75, [&](double t) {
    return soften(noise.next(), 4000) * std::exp(-t / 0.025) + 0.5 * thump.sine(90) * std::exp(-t / 0.03);
  });
}

std::vector<std::int16_t> missile() {
  Noise noise(0x5EED);
  BandPass air;
  constexpr double kLength = 0.45;
  return render(kLength, 0.7, [&](double t) {
    // Rises by equal ratios in equal times: 300 Hz at the start, about 866 Hz halfway, 2500 Hz at
    // the end.
    const double centre = 300 * std::pow(2500.0 / 300, t / kLength);
    return air(noise.next(), centre, 0.3) * ramp(t, 0, 0.08) * (1 - 0.4 * t / kLength);
  });
}

std::vector<std::int16_t> hellbore() {
  Oscillator a, b, c;
  return render(0.5, 0.75, [&](double t) {
    const double tone = a.sine(70) + 0.5 * b.sine(140) + 0.25 * c.sine(210);
    // The middle factor swings the loudness between 0.1 and 1, 11 times a second.
    return tone * (0.55 + 0.45 * std::sin(kTwoPi * 11 * t)) * ramp(t, 0, 0.02);
  });
}

std::vector<std::int16_t> mine() {
  Noise noise(0xC11C);
  auto click = [&](double t, double start, double pitch) {
    const double dt = t - start;
    // Returns before drawing noise, so the second click does not disturb the noise sequence until
    // it starts.
    if (dt < 0) return 0.0;
    return std::sin(kTwoPi * pitch * dt) * std::exp(-dt / 0.006) + 0.3 * noise.next() * std::exp(-dt / 0.002);
  };
  return render(0.2, 0.7, [&](double t) {
    const double first = click(t, 0.0, 1800);  // in turn: both clicks draw on the one noise
    return first + click(t, 0.09, 1400);
  });
}

std::vector<std::int16_t> laser() {
  Oscillator tone, overtone;
  constexpr double kLength = 0.25;
  return render(kLength, 0.6, [&](double t) {
    const double f = 2600 * std::pow(250.0 / 2600, t / kLength);
    return (tone.sine(f) + 0.3 * overtone.sine(2 * f)) * std::exp(-t / 0.15);
  });
}

std::vector<std::int16_t> drone() {
  Oscillator a, b;
  LowPass soften, smooth;
  return render(0.35, 0.55, [&](double t) {
    const double wobble = 4 * std::sin(kTwoPi * 7 * t);
    // The two squares lie 1.5 Hz apart and drift slowly against each other; two low-passes in
    // series round off their edges.
    return smooth(soften(a.square(110 + wobble) + 0.7 * b.square(111.5 + wobble), 2200), 2200);
  });
}

std::vector<std::int16_t> nukebang() {
  Noise noise(0xB0B0);
  LowPass first, second;
  Oscillator rumble;
  return render(0.6, 0.85, [&](double t) {
    // Falls from 980 Hz at the start to about 125 Hz at the end, so the roar grows duller as it
    // fades.
    const double cutoff = 900 * std::exp(-t / 0.2) + 80;
    const double roar = second(first(noise.next(), cutoff), cutoff);
    return (roar + 0.15 * rumble.sine(38)) * std::exp(-t / 0.25) * ramp(t, 0, 0.003);
  });
}

std::vector<std::int16_t> shotHit() {
  Noise noise(0x7417);
  Oscillator body;
  return render(0.1, 0.75, [&](double t) {
    // Drops from 200 Hz towards 60 Hz; after 15 ms it is near 112 Hz.
    const double f = 60 + 140 * std::exp(-t / 0.015);
    return body.sine(f) * std::exp(-t / 0.03) + 0.5 * noise.next() * std::exp(-t / 0.003);
  });
}

std::vector<std::int16_t> death() {
  Noise noise(0xDEAD);
  LowPass crumble, settle;
  Oscillator tone, third;
  constexpr double kLength = 0.6;
  return render(kLength, 0.7, [&](double t) {
    const double f = 620 * std::pow(90.0 / 620, t / kLength);
    const double voice = tone.sine(f) + 0.3 * third.sine(3 * f);
    const double rubble = 3 * settle(crumble(noise.next(), 1200), 1200);
    // An overlapping crossfade: at 0.3 s the voice is down to 0.75 while the rubble is up to 0.5.
    return (voice * (1 - ramp(t, 0.25, 0.45)) + rubble * ramp(t, 0.2, 0.4)) * (1 - 0.5 * t / kLength);
  });
}

std::vector<std::int16_t> collision() {
  Noise noise(0xC011);
  LowPass dull;
  Oscillator low, high;
  return render(0.15, 0.7, [&](double t) {
    return (low.sine(110) + 0.5 * high.sine(175)) * std::exp(-t / 0.035) +
           3 * dull(noise.next(), 600) * std::exp(-t / 0.01);
  });
}

std::vector<std::int16_t> sosumi() {
  Oscillator tone, warmth;
  auto note = [](double t, double start, double end) {
    if (t < start || t >= end) return 0.0;
    return ramp(t, start, start + 0.005) * (1 - ramp(t, end - 0.01, end)) * std::exp(-(t - start) / 0.12);
  };
  return render(0.35, 0.5, [&](double t) {
    // The pitch switches at 0.17 s, when both notes are silent: the first has ended at 0.16 s and
    // the second starts from zero.
    const double f = t < 0.17 ? 880 : 1320;
    return (tone.sine(f) + 0.2 * warmth.sine(2 * f)) * (note(t, 0, 0.16) + note(t, 0.17, 0.35));
  });
}

}  // namespace

std::vector<Sound> battleSounds() {
  std::vector<Sound> sounds;
  // `file` is only a view, so each name must outlive the returned list, as string literals do.
  sounds.push_back({"Gun.wav", gun()});
  sounds.push_back({"Missile.wav", missile()});
  sounds.push_back({"Hellbore.wav", hellbore()});
  sounds.push_back({"Mine.wav", mine()});
  sounds.push_back({"Laser.wav", laser()});
  sounds.push_back({"Drone.wav", drone()});
  sounds.push_back({"Nukebang.wav", nukebang()});
  sounds.push_back({"shothit.wav", shotHit()});
  sounds.push_back({"Death.wav", death()});
  sounds.push_back({"collision.wav", collision()});
  sounds.push_back({"Sosumi.wav", sosumi()});
  return sounds;
}

}  // namespace brakmor::miscdata
