// parlanox_sapi.dll: Parlanox as a SAPI 5 voice. An in-process COM server
// with one class, the engine (ISpTTSEngine, ISpObjectWithToken), which
// speaks through parlanox_reader.dll, loaded from the folder this DLL is in
// so that the voice works whatever program loads it.
#include <windows.h>

#include <olectl.h>

#include <new>
#include <string>
#include <vector>

#include "fragment_speech.h"
#include "sapi_engine_interfaces.h"

namespace {

using parlanox_sapi::fragment;
using parlanox_sapi::fragment_action;
using parlanox_sapi::speech_event;

// Objects alive and locks held, for DllCanUnloadNow; zero until used.
LONG live_objects;

// The function's own address lies inside this DLL, so the lookup finds this DLL and not the host
// program. UNCHANGED_REFCOUNT takes no reference, so callers have nothing to release.
HMODULE this_module() {
  HMODULE module = nullptr;
  GetModuleHandleExW(
      GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
      reinterpret_cast<LPCWSTR>(&this_module), &module);
  return module;
}

// The full path of this DLL, or an empty string.
std::wstring module_path() {
  std::wstring path(MAX_PATH, L'\0');
  for (;;) {
    const DWORD n = GetModuleFileNameW(this_module(), path.data(), static_cast<DWORD>(path.size()));
    if (n == 0) return std::wstring();
    // GetModuleFileNameW returns the length without the terminator when the path fits, and the
    // whole buffer size when it was cut off. So n equal to the size means another try with twice
    // the room: 260, then 520, and so on.
    if (n < path.size()) {
      path.resize(n);
      return path;
    }
    path.resize(path.size() * 2);
  }
}

// Loads the reader from beside this DLL; false (and nothing loaded) when it
// or one of its functions is missing.
bool load_reader(HMODULE &dll, parlanox_sapi::reader_api &api) {
  std::wstring path = module_path();
  const std::size_t slash = path.find_last_of(L"\\/");
  if (slash == std::wstring::npos) return false;
  path.resize(slash + 1);
  path += L"parlanox_reader.dll";
  // With a full path, this flag makes Windows look for the reader's own dependencies in the
  // reader's folder instead of the host program's.
  dll = LoadLibraryExW(path.c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
  if (dll == nullptr) return false;
  // Through void (*)(), the one function type any other may be cast from.
  auto get = [&](const char *name) {
    return reinterpret_cast<void (*)()>(GetProcAddress(dll, name));
  };
  api.create = reinterpret_cast<decltype(api.create)>(get("parlanox_reader_create"));
  api.destroy = reinterpret_cast<decltype(api.destroy)>(get("parlanox_reader_destroy"));
  api.set = reinterpret_cast<decltype(api.set)>(get("parlanox_reader_set"));
  api.push = reinterpret_cast<decltype(api.push)>(get("parlanox_reader_push"));
  api.finish = reinterpret_cast<decltype(api.finish)>(get("parlanox_reader_finish"));
  // speak_run calls these functions without checking them, so all five must be there. After a
  // failure api may still hold some pointers; callers must go by the result.
  if (!api.create || !api.destroy || !api.set || !api.push || !api.finish) {
    FreeLibrary(dll);
    dll = nullptr;
    return false;
  }
  return true;
}

// The engine's view of the caller's ISpTTSEngineSite.
struct com_site final : parlanox_sapi::speech_site {
  // Borrowed without AddRef: the adapter lives only for the length of one Speak call.
  ISpTTSEngineSite *site;
  explicit com_site(ISpTTSEngineSite *s) : site(s) {}

  unsigned actions() override { return site->GetActions(); }
  long rate() override {
    LONG r = 0;
    return SUCCEEDED(site->GetRate(&r)) ? r : 0;
  }
  // The result stays within 0..100: a failed call gives 100, and a larger value is cut to 100.
  unsigned short volume() override {
    USHORT v = 100;
    return SUCCEEDED(site->GetVolume(&v)) ? (v > 100 ? 100 : v) : 100;
  }
  // Only whole sentences can be skipped. A failure or another unit gives 0, which speaker::poll
  // answers with complete_skip(0).
  long skip_sentences() override {
    SPVSKIPTYPE type = SPVST_SENTENCE;
    LONG n = 0;
    if (FAILED(site->GetSkipInfo(&type, &n)) || type != SPVST_SENTENCE) return 0;
    return n;
  }
  void complete_skip(long skipped) override { site->CompleteSkip(skipped); }
  // Converts the events to SAPI's layout and hands them over in one call. Bookmark names go in as
  // pointers into events, which must therefore stay unchanged until AddEvents returns.
  bool add_events(const std::vector<speech_event> &events) override {
    std::vector<SPEVENT> out(events.size());
    for (std::size_t i = 0; i < events.size(); ++i) {
      const speech_event &e = events[i];
      SPEVENT &s = out[i];
      s.eEventId = static_cast<SPEVENTENUM>(e.id);
      s.elParamType = static_cast<SPEVENTLPARAMTYPE>(e.param_type);
      s.ulStreamNum = 0;
      s.ullAudioStreamOffset = e.audio_offset;
      s.wParam = static_cast<WPARAM>(e.wparam);
      // A bookmark's name is a string the site copies during the call.
      s.lParam = e.param_type == parlanox_sapi::param_string
                     ? reinterpret_cast<LPARAM>(e.name.c_str())
                     : static_cast<LPARAM>(e.lparam);
    }
    return SUCCEEDED(site->AddEvents(out.data(), static_cast<ULONG>(out.size())));
  }
  // The site may take fewer bytes than offered, so the loop moves on by what it took. Success with
  // nothing written counts as a failure, since the loop would otherwise never end.
  bool write(const short *samples, std::size_t count) override {
    const char *bytes = reinterpret_cast<const char *>(samples);
    std::size_t left = count * sizeof(short);
    while (left > 0) {
      ULONG written = 0;
      if (FAILED(site->Write(bytes, static_cast<ULONG>(left), &written)) || written == 0) {
        return false;
      }
      bytes += written;
      left -= written;
    }
    return true;
  }
};

// Copies text and phones out of SAPI's record, so the fragment holds no pointers into it. The
// action is cast as it stands, so fragment_action must use SAPI's numbers; speak_fragments passes
// over those it does not know.
fragment fragment_of(const SPVTEXTFRAG &f) {
  fragment out;
  out.action = static_cast<fragment_action>(f.State.eAction);
  if (f.pTextStart != nullptr && f.ulTextLen > 0) {
    out.text.assign(reinterpret_cast<const char16_t *>(f.pTextStart), f.ulTextLen);
  }
  out.text_offset = f.ulTextSrcOffset;
  out.rate_adjust = f.State.RateAdj;
  out.pitch_adjust = f.State.PitchAdj.MiddleAdj;
  out.volume = f.State.Volume;
  out.silence_ms = f.State.SilenceMSecs;
  if (f.State.eAction == SPVA_Pronounce && f.State.pPhoneIds != nullptr) {
    // The phone list has no length; a zero id ends it.
    for (const SPPHONEID *p = f.State.pPhoneIds; *p != 0; ++p) {
      out.phone_ids.push_back(static_cast<std::uint16_t>(*p));
    }
  }
  return out;
}

// One voice, with its own reference to the reader DLL and the functions found there. The private
// destructor leaves Release as the way to destroy it.
class voice final : public ISpTTSEngine, public ISpObjectWithToken {
 public:
  // Takes over the caller's reference to dll, which the destructor gives back; the caller must not
  // free it after this.
  voice(HMODULE dll, const parlanox_sapi::reader_api &api) : dll_(dll), api_(api) {
    InterlockedIncrement(&live_objects);
  }

  // IUnknown
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void **out) override {
    if (out == nullptr) return E_POINTER;
    if (IsEqualIID(iid, IID_IUnknown) || IsEqualIID(iid, IID_ISpTTSEngine_)) {
      *out = static_cast<ISpTTSEngine *>(this);
    } else if (IsEqualIID(iid, IID_ISpObjectWithToken_)) {
      *out = static_cast<ISpObjectWithToken *>(this);
    } else {
      *out = nullptr;
      return E_NOINTERFACE;
    }
    AddRef();
    return S_OK;
  }
  ULONG STDMETHODCALLTYPE AddRef() override { return InterlockedIncrement(&refs_); }
  ULONG STDMETHODCALLTYPE Release() override {
    // The new count is kept in n because refs_ no longer exists after the delete.
    const ULONG n = InterlockedDecrement(&refs_);
    if (n == 0) delete this;
    return n;
  }

  // ISpTTSEngine
  HRESULT STDMETHODCALLTYPE Speak(DWORD, REFGUID format, const WAVEFORMATEX *,
                                  const SPVTEXTFRAG *list, ISpTTSEngineSite *site) override {
    if (site == nullptr) return E_INVALIDARG;
    if (!IsEqualGUID(format, SPDFID_WaveFormatEx_)) return E_INVALIDARG;
    // No C++ exception may cross the COM boundary, so all work that can allocate is done inside
    // the try and failures become HRESULTs.
    try {
      std::vector<fragment> fragments;
      for (const SPVTEXTFRAG *f = list; f != nullptr; f = f->pNext) {
        fragments.push_back(fragment_of(*f));
      }
      com_site adapter(site);
      const auto result = parlanox_sapi::speak_fragments(api_, fragments, adapter);
      // An abort is what the site itself asked for, so it counts as success.
      return result == parlanox_sapi::speak_result::failed ? E_FAIL : S_OK;
    } catch (const std::bad_alloc &) {
      return E_OUTOFMEMORY;
    } catch (...) {
      return E_FAIL;
    }
  }
  // Offers the one format the engine produces, whatever target was asked for. The caller owns the
  // structure and frees it with CoTaskMemFree.
  HRESULT STDMETHODCALLTYPE GetOutputFormat(const GUID *, const WAVEFORMATEX *, GUID *format_id,
                                            WAVEFORMATEX **format) override {
    if (format_id == nullptr || format == nullptr) return E_POINTER;
    auto *w = static_cast<WAVEFORMATEX *>(CoTaskMemAlloc(sizeof(WAVEFORMATEX)));
    if (w == nullptr) return E_OUTOFMEMORY;
    w->wFormatTag = WAVE_FORMAT_PCM;
    w->nChannels = 1;
    // Must agree with sample_rate in fragment_speech.cpp. One 16-bit mono sample is 2 bytes, so a
    // second takes 22050 x 2 = 44100 bytes.
    w->nSamplesPerSec = 22050;
    w->wBitsPerSample = 16;
    w->nBlockAlign = 2;
    w->nAvgBytesPerSec = 22050 * 2;
    w->cbSize = 0;
    *format_id = SPDFID_WaveFormatEx_;
    *format = w;
    return S_OK;
  }

  // ISpObjectWithToken
  HRESULT STDMETHODCALLTYPE SetObjectToken(ISpObjectToken *token) override {
    if (token == nullptr) return E_INVALIDARG;
    // The new token is referenced before the old one is released, so setting the same token again
    // cannot destroy it in between.
    token->AddRef();
    if (token_ != nullptr) token_->Release();
    token_ = token;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE GetObjectToken(ISpObjectToken **token) override {
    if (token == nullptr) return E_POINTER;
    *token = token_;
    // The caller gets a reference of its own. With no token set it gets null and S_FALSE, which
    // still passes a SUCCEEDED test.
    if (token_ != nullptr) token_->AddRef();
    return token_ != nullptr ? S_OK : S_FALSE;
  }

 private:
  // The object count drops last, so DllCanUnloadNow goes on answering S_FALSE until the reader has
  // been released.
  ~voice() {
    if (token_ != nullptr) token_->Release();
    FreeLibrary(dll_);
    InterlockedDecrement(&live_objects);
  }

  // Starts at 1 for the creator, which is why CreateInstance calls Release once after
  // QueryInterface.
  LONG refs_ = 1;
  HMODULE dll_;
  parlanox_sapi::reader_api api_;
  ISpObjectToken *token_ = nullptr;
};

class factory final : public IClassFactory {
 public:
  constexpr factory() = default;
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void **out) override {
    if (out == nullptr) return E_POINTER;
    if (IsEqualIID(iid, IID_IUnknown) || IsEqualIID(iid, IID_IClassFactory)) {
      *out = static_cast<IClassFactory *>(this);
      AddRef();
      return S_OK;
    }
    *out = nullptr;
    return E_NOINTERFACE;
  }
  // The factory is one static object: counting it keeps the DLL loaded.
  ULONG STDMETHODCALLTYPE AddRef() override { return InterlockedIncrement(&live_objects) + 1; }
  // The added 1 stands for the static object itself: with nothing else alive, the last Release
  // returns 1 and not 0.
  ULONG STDMETHODCALLTYPE Release() override { return InterlockedDecrement(&live_objects) + 1; }
  // Loads the reader once per voice. Windows counts the loads, so voices share one copy in memory
  // while each gives back its own reference.
  HRESULT STDMETHODCALLTYPE CreateInstance(IUnknown *outer, REFIID iid, void **out) override {
    if (out == nullptr) return E_POINTER;
    *out = nullptr;
    if (outer != nullptr) return CLASS_E_NOAGGREGATION;
    HMODULE dll = nullptr;
    parlanox_sapi::reader_api api{};
    if (!load_reader(dll, api)) return E_FAIL;
    voice *v = new (std::nothrow) voice(dll, api);
    if (v == nullptr) {
      FreeLibrary(dll);
      return E_OUTOFMEMORY;
    }
    const HRESULT hr = v->QueryInterface(iid, out);
    // Drops the creator's reference. If QueryInterface succeeded, the caller's reference remains;
    // if it failed, the count reaches 0 and the voice deletes itself and releases the reader.
    v->Release();
    return hr;
  }
  HRESULT STDMETHODCALLTYPE LockServer(BOOL lock) override {
    if (lock) {
      InterlockedIncrement(&live_objects);
    } else {
      InterlockedDecrement(&live_objects);
    }
    return S_OK;
  }
};

// constinit makes the compiler refuse any start-up code here, so the factory is ready as soon as
// the DLL is loaded.
constinit factory the_factory;

// Registry keys the voice writes.
constexpr const wchar_t *class_key = L"Software\\Classes\\CLSID\\" PARLANOX_SAPI_CLSID_TEXT;
constexpr const wchar_t *token_key = L"SOFTWARE\\Microsoft\\Speech\\Voices\\Tokens\\Parlanox";

// Writes one string value, creating the key and its missing parents first. A null name sets the
// key's default value. Writing under HKEY_LOCAL_MACHINE normally needs administrator rights.
bool set_value(const std::wstring &path, const wchar_t *name, const wchar_t *value) {
  HKEY key = nullptr;
  if (RegCreateKeyExW(HKEY_LOCAL_MACHINE, path.c_str(), 0, nullptr, 0, KEY_WRITE, nullptr, &key,
                      nullptr) != ERROR_SUCCESS) {
    return false;
  }
  // The registry counts REG_SZ data in bytes, terminator included: "409" is 4 characters x 2 = 8
  // bytes.
  const DWORD size = static_cast<DWORD>((wcslen(value) + 1) * sizeof(wchar_t));
  const LSTATUS rc =
      RegSetValueExW(key, name, 0, REG_SZ, reinterpret_cast<const BYTE *>(value), size);
  RegCloseKey(key);
  return rc == ERROR_SUCCESS;
}

bool delete_tree(const wchar_t *path) {
  const LSTATUS rc = RegDeleteTreeW(HKEY_LOCAL_MACHINE, path);
  // A key that is not there counts as deleted, so unregistering twice succeeds, as does clearing
  // up after a registration that stopped early.
  if (rc != ERROR_SUCCESS && rc != ERROR_FILE_NOT_FOUND) return false;
  RegDeleteKeyW(HKEY_LOCAL_MACHINE, path);
  return true;
}

}  // namespace

extern "C" {

STDAPI DllGetClassObject(REFCLSID clsid, REFIID iid, void **out) {
  if (out == nullptr) return E_POINTER;
  *out = nullptr;
  if (!IsEqualCLSID(clsid, CLSID_ParlanoxVoice)) return CLASS_E_CLASSNOTAVAILABLE;
  return the_factory.QueryInterface(iid, out);
}

// Voices, factory references and server locks all share this one counter, so the DLL may go only
// when none of them is left.
STDAPI DllCanUnloadNow() { return live_objects == 0 ? S_OK : S_FALSE; }

// Stores the DLL's present path, so the file must be registered again after it is moved.
STDAPI DllRegisterServer() {
  const std::wstring path = module_path();
  if (path.empty()) return E_FAIL;
  const std::wstring cls = class_key, server = cls + L"\\InprocServer32";
  const std::wstring token = token_key, attributes = token + L"\\Attributes";
  // The chain stops at the first value that cannot be written, so a failure can leave some keys
  // made and others not.
  const bool ok =
      set_value(cls, nullptr, L"Parlanox SAPI 5 voice") &&
      set_value(server, nullptr, path.c_str()) && set_value(server, L"ThreadingModel", L"Both") &&
      set_value(token, nullptr, L"Parlanox") && set_value(token, L"409", L"Parlanox") &&
      set_value(token, L"CLSID", PARLANOX_SAPI_CLSID_TEXT) &&
      set_value(attributes, L"Name", L"Parlanox") && set_value(attributes, L"Gender", L"Male") &&
      set_value(attributes, L"Age", L"Adult") && set_value(attributes, L"Language", L"409") &&
      set_value(attributes, L"Vendor", L"Parlanox");
  if (!ok) {
    // Leave nothing half-written.
    delete_tree(token_key);
    delete_tree(class_key);
    return SELFREG_E_CLASS;
  }
  return S_OK;
}

STDAPI DllUnregisterServer() {
  // Both deletions run before their results are combined. Inside the && a failure on the token key
  // would leave the class key untried.
  const bool token_gone = delete_tree(token_key);
  const bool class_gone = delete_tree(class_key);
  return token_gone && class_gone ? S_OK : SELFREG_E_CLASS;
}

}  // extern "C"
