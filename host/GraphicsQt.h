#pragma once

// Private to host/: bitmaps, fonts and texts as Qt takes them.

#include <QFont>
#include <QImage>
#include <QString>

#include "host/Graphics.h"

namespace korvu {

QImage ToQImage(const TBitmap& bitmap);

/// Needs an application.
QFont ToQFont(const TFont& font);

/// The characters of a text that is UTF-8, or else Windows-1252.
QString DecodeText(std::string_view text);

}  // namespace korvu
