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
// The result has every call bound, or is null when the library cannot be loaded or lacks one of them. A
// loaded library stays for the rest of the run: libraries keep per-thread state, caches and exit handlers
// that must not outlive their code.
template <typename Calls>
std::unique_ptr<Calls> loadLibraryCalls(const std::string& library) {
  void* handle = ::dlopen(library.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (handle == nullptr) return nullptr;
  auto calls = std::make_unique<Calls>();
  bool complete = true;
  calls->bindEach([handle, &complete](const char* name, auto& function) {
    void* address = ::dlsym(handle, name);
    function = reinterpret_cast<std::remove_reference_t<decltype(function)>>(address);
    complete = complete && address != nullptr;
  });
  if (!complete) return nullptr;
  return calls;
}

}  // namespace con
