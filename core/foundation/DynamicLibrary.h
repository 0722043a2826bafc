#pragma once
// Thin layer over the platform's dynamic loader, for plug-in libraries.

namespace mireo {

class String;

class DynamicLibrary {
public:
    // Loads the library at a UTF-8 path, made absolute against the current
    // folder so the loader never searches its library path. Null on failure,
    // also when the path is longer than 1023 UTF-16 units.
    static void* Open(const String& path);
    // The address of an exported symbol, or null.
    static void* Symbol(void* library, const char* name);
    static void Close(void* library);

    // Why the calling thread's last Open failed (the loader's text), or why
    // a caller gave up on a library it opened; empty after ClearLastError.
    static const String& GetLastError();
    static void SetLastError(const String& reason);
    static void ClearLastError();
};

}  // namespace mireo
