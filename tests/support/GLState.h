#pragma once

// What a program could ask of OpenGL: a snapshot of the state of the current context, to compare two renders by.

#include <map>
#include <ostream>
#include <string>
#include <vector>

namespace korvu {

/// The values of every query that a program could make of the fixed pipeline, by name: the server state of the
/// driver report, the client arrays, the materials and lights, texture coordinate generation, and the bound texture.
using TGLState = std::map<std::string, std::vector<double>>;

/// Of the context that is current.
TGLState CaptureGLState();

/// The names whose values differ, with both values, one a line; empty when the two agree.
std::string StateDifferences(const TGLState& expected, const TGLState& actual);

}  // namespace korvu
