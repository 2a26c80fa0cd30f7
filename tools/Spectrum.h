// Power spectra of short stretches of sound, through FFTW.
#pragma once

#include <cstddef>
#include <vector>

#include <fftw3.h>

namespace soundcheck {

class Spectrum {
public:
    enum class Window { Hann, BlackmanHarris };

    // Frames of up to `frameLength` samples, windowed and zero-padded to
    // `fftSize` (at least frameLength).
    Spectrum(size_t frameLength, size_t fftSize, Window window);
    ~Spectrum();
    Spectrum(const Spectrum&) = delete;
    Spectrum& operator=(const Spectrum&) = delete;

    // Power in each of the fftSize / 2 + 1 bins of `count` samples from x
    // (count <= frameLength; samples past count are taken as silence),
    // scaled so that a sine of amplitude 1 peaks at 1 (0 dB).
    const std::vector<double>& power(const float* x, size_t count);

    double binHz(double sampleRate) const { return sampleRate / double(size); }
    size_t bins() const { return size / 2 + 1; }

private:
    size_t length;
    size_t size;
    std::vector<double> window;
    double scale = 1;
    double* in = nullptr;
    fftw_complex* out = nullptr;
    fftw_plan plan = nullptr;
    std::vector<double> result;
};

}  // namespace soundcheck
