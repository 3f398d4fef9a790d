// The calls of a shared library that is loaded only when it is first needed, so a run that never uses it
// never maps it.
#pragma once

#include <dlfcn.h>

#include <memory>
#include <string>
#include <type_traits>

namespace con {

// `Calls` is a struct of function pointers, one a call, that names them for a binder:
//   template <typename Bind> void bindEach(Bind&& bind) { bind("snd_pcm_open", snd_pcm_open); ... }
// The result has every call bound, or is null when the library cannot be loaded or lacks one of them; then
// `why`, when given, is the loader's reason ("libcups.so.2: cannot open shared object file: No such file or
// directory") or the first call missing. A loaded library stays for the rest of the run: libraries keep
// per-thread state, caches and exit handlers that must not outlive their code.
template <typename Calls>
std::unique_ptr<Calls> loadLibraryCalls(const std::string& library, std::string* why = nullptr) {
  void* handle = ::dlopen(library.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (handle == nullptr) {
    const char* reason = ::dlerror();
    if (why != nullptr) *why = reason != nullptr ? reason : "the loader gives no reason";
    return nullptr;
  }
  auto calls = std::make_unique<Calls>();
  std::string missing;
  calls->bindEach([handle, &missing](const char* name, auto& function) {
    void* address = ::dlsym(handle, name);
    function = reinterpret_cast<std::remove_reference_t<decltype(function)>>(address);
    if (address == nullptr && missing.empty()) missing = name;
  });
  if (!missing.empty()) {
    if (why != nullptr) *why = "it has no " + missing;
    return nullptr;
  }
  return calls;
}

}  // namespace con
