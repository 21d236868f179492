# Every third-party package the build uses, found once here for all folders
# (the imported targets are visible to every folder below the top level).
find_package(Threads REQUIRED)
find_package(PkgConfig REQUIRED)

# The intro and its tools: windows and OpenGL, off-screen drawing through EGL,
# PNG pictures.
find_package(OpenGL REQUIRED COMPONENTS OpenGL EGL)
pkg_check_modules(GLFW3 REQUIRED IMPORTED_TARGET glfw3)
find_package(PNG REQUIRED)
# The sound device.
pkg_check_modules(SDL2 REQUIRED IMPORTED_TARGET sdl2)
# The command-line tools: options, sound files, video files, font rendering.
find_package(CLI11 REQUIRED)
pkg_check_modules(SNDFILE REQUIRED IMPORTED_TARGET sndfile)
pkg_check_modules(FFMPEG REQUIRED IMPORTED_TARGET
    libavformat libavcodec libswscale libswresample libavutil)
pkg_check_modules(FREETYPE REQUIRED IMPORTED_TARGET freetype2)
# The tests (their X display checks) and the benchmarks.
pkg_check_modules(X11 REQUIRED IMPORTED_TARGET x11)
find_package(GTest REQUIRED)
find_package(benchmark REQUIRED)
