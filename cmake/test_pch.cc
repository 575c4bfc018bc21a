// Compiles the shared test precompiled header (cmake/TestPch.cmake).
