#pragma once

#include <cairo.h>

#include <memory>

namespace ui {

// Releases a Cairo object with its matching destroy call.
struct CairoDeleter {
    void operator()(cairo_t* context) const { cairo_destroy(context); }
    void operator()(cairo_surface_t* surface) const { cairo_surface_destroy(surface); }
    void operator()(cairo_pattern_t* pattern) const { cairo_pattern_destroy(pattern); }
};

// Owns one Cairo context, surface or pattern: CairoPtr<cairo_surface_t>, CairoPtr<cairo_t>, ...
template <class T>
using CairoPtr = std::unique_ptr<T, CairoDeleter>;

}  // namespace ui
