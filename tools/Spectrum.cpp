/*
 * Builds a Hann or four-term Blackman-Harris window, FFTW buffers and a real-to-complex plan once.
 * Each power call windows the samples, zero-pads to the transform size, runs the plan and returns
 * scaled squared magnitudes. These live in a vector reused by every call, so a returned reference
 * is overwritten by the next.
 */
#include "tools/Spectrum.h"

#include <algorithm>
#include <cmath>
#include <new>

namespace soundcheck {

Spectrum::Spectrum(size_t frameLength, size_t fftSize, Window kind)
    : length(frameLength), size(std::max(fftSize, frameLength)), window(frameLength) {
    const double pi = 3.14159265358979323846;
    double sum = 0;
    for (size_t i = 0; i < length; ++i) {
        const double t = 2 * pi * double(i) / double(length);
        window[i] = kind == Window::Hann
                        ? 0.5 - 0.5 * std::cos(t)
                        : 0.35875 - 0.48829 * std::cos(t) + 0.14128 * std::cos(2 * t) -
                              0.01168 * std::cos(3 * t);
        sum += window[i];
    }
    // A sine of amplitude A gives |X| = A * sum / 2 at its bin.
    scale = sum > 0 ? 4.0 / (sum * sum) : 1.0;
    in = fftw_alloc_real(size);
    out = fftw_alloc_complex(size / 2 + 1);
    if (!in || !out) throw std::bad_alloc();
    plan = fftw_plan_dft_r2c_1d(int(size), in, out, FFTW_ESTIMATE);
    result.resize(size / 2 + 1);
}

Spectrum::~Spectrum() {
    if (plan) fftw_destroy_plan(plan);
    fftw_free(in);
    fftw_free(out);
}

const std::vector<double>& Spectrum::power(const float* x, size_t count) {
    // Longer counts are cut to the frame length.
    count = std::min(count, length);
    for (size_t i = 0; i < size; ++i) in[i] = i < count ? double(x[i]) * window[i] : 0.0;
    fftw_execute(plan);
    for (size_t k = 0; k < result.size(); ++k)
        result[k] = (out[k][0] * out[k][0] + out[k][1] * out[k][1]) * scale;
    return result;
}

}  // namespace soundcheck
