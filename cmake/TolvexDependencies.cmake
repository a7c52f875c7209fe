# Every third-party library the project links, found once for all areas.
find_package(PkgConfig REQUIRED)
find_package(Threads REQUIRED)
find_package(nlohmann_json 3 REQUIRED)
find_package(GTest REQUIRED)
find_package(Qt6 6.4 REQUIRED COMPONENTS Core Gui Widgets Svg Network DBus Test)
find_package(Qt6 6.4 QUIET COMPONENTS WebEngineWidgets WebChannel Multimedia MultimediaWidgets)
find_package(OpenSSL REQUIRED)
find_package(ZLIB REQUIRED)
# The shader views draw through an OpenGL context on EGL (Mesa's surfaceless platform needs no display).
find_package(OpenGL REQUIRED COMPONENTS OpenGL EGL)
find_package(benchmark QUIET)

pkg_check_modules(FFMPEG REQUIRED IMPORTED_TARGET libavformat libavcodec libavutil libswresample)
pkg_check_modules(SDL2 REQUIRED IMPORTED_TARGET sdl2)
pkg_check_modules(TAGLIB REQUIRED IMPORTED_TARGET taglib)
pkg_check_modules(LIBZIP REQUIRED IMPORTED_TARGET libzip)
pkg_check_modules(LIBARCHIVE REQUIRED IMPORTED_TARGET libarchive)
pkg_check_modules(ZSTD REQUIRED IMPORTED_TARGET libzstd)
pkg_check_modules(LIBSECRET REQUIRED IMPORTED_TARGET libsecret-1)
# The media controls' connection limits (the D-Bus library under Qt's).
pkg_check_modules(DBUS REQUIRED IMPORTED_TARGET dbus-1)
pkg_check_modules(ICU REQUIRED IMPORTED_TARGET icu-uc)
# The canvas's solid fills: FreeType's anti-aliasing rasteriser.
pkg_check_modules(FREETYPE REQUIRED IMPORTED_TARGET freetype2)

set(CMAKE_AUTOMOC OFF)
