// The Windows side of the SAPI comparison: creates the registered voice with
// CoCreateInstance, asks its output format, and speaks every case through
// Speak with a site of its own that follows the case's script, writing what
// it receives. usage: sapi_com_host DIR
#include <windows.h>

#include <cstdio>

#include "cases.h"
#include "sapi_engine_interfaces.h"

namespace {

// The receiving end of Speak. Audio goes into samples, while events, writes and skips each add
// text to log in the order the calls arrive, so a change in their order changes the saved result.
// What the engine is told when it asks comes from script.
class recording_site final : public ISpTTSEngineSite {
 public:
  explicit recording_site(const sapi_cases::test_case &c) : script{c} {}
  sapi_cases::script script;
  std::vector<short> samples;
  std::string log;

  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void **out) override {
    // Hands out the object under these two ids without counting a reference, because its lifetime
    // belongs to the loop in main.
    if (IsEqualIID(iid, IID_IUnknown) || IsEqualIID(iid, IID_ISpTTSEngineSite_)) {
      *out = this;
      return S_OK;
    }
    *out = nullptr;
    return E_NOINTERFACE;
  }
  // Lives on the stack for the call.
  ULONG STDMETHODCALLTYPE AddRef() override { return 2; }
  ULONG STDMETHODCALLTYPE Release() override { return 1; }
  HRESULT STDMETHODCALLTYPE AddEvents(const SPEVENT *events, ULONG count) override {
    for (ULONG i = 0; i < count; ++i) {
      const SPEVENT &e = events[i];
      std::u16string name;
      // lParam holds a pointer only when the event says it is a string. Other events, and a null
      // pointer, leave name empty.
      if (e.elParamType == SPET_LPARAM_IS_STRING && e.lParam != 0) {
        name = reinterpret_cast<const char16_t *>(e.lParam);
      }
      log += sapi_cases::event_line(e.eEventId, e.elParamType, e.ullAudioStreamOffset, e.wParam,
                                    static_cast<long long>(e.lParam), name);
    }
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE GetEventInterest(ULONGLONG *interest) override {
    *interest = ~0ULL;
    return S_OK;
  }
  DWORD STDMETHODCALLTYPE GetActions() override { return script.actions(); }
  HRESULT STDMETHODCALLTYPE Write(const void *data, ULONG bytes, ULONG *written) override {
    const short *s = static_cast<const short *>(data);
    // The engine counts bytes and the log counts 16-bit samples, so 4410 bytes are 2205 samples.
    samples.insert(samples.end(), s, s + bytes / 2);
    // The count must go up with each write, because the script has no other sign here of how far
    // the speech has come.
    ++script.writes;
    log += "write " + std::to_string(bytes / 2) + "\n";
    if (written != nullptr) *written = bytes;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE GetRate(LONG *rate) override {
    *rate = script.c.site_rate;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE GetVolume(USHORT *volume) override {
    *volume = script.volume;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE GetSkipInfo(SPVSKIPTYPE *type, LONG *count) override {
    *type = SPVST_SENTENCE;
    *count = 1;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE CompleteSkip(LONG skipped) override {
    log += "skipped " + std::to_string(skipped) + "\n";
    return S_OK;
  }
};

// The case's fragments as SAPI hands them to an engine.
struct frag_list {
  // Owns the text that the entries of frags point to, so it must be filled before build and left
  // alone until Speak returns.
  std::vector<parlanox_sapi::fragment> source;
  std::vector<SPVTEXTFRAG> frags;
  std::vector<std::vector<SPPHONEID>> phones;
};

// Links and fills frags from source. The result holds pointers into all three vectors, so the list
// must not be copied or resized afterwards.
void build(frag_list &l) {
  // Both vectors get their full size before the loop, since growing them later would move the
  // elements that pNext and pPhoneIds point to.
  l.frags.resize(l.source.size());
  l.phones.resize(l.source.size());
  for (std::size_t i = 0; i < l.source.size(); ++i) {
    const parlanox_sapi::fragment &f = l.source[i];
    SPVTEXTFRAG &t = l.frags[i];
    ZeroMemory(&t, sizeof t);
    // The chain follows the order of source and the last entry ends it with null: three fragments
    // give 0, 1, 2, null.
    t.pNext = i + 1 < l.source.size() ? &l.frags[i + 1] : nullptr;
    t.State.eAction = static_cast<SPVACTIONS>(f.action);
    t.State.LangID = 0x409;
    t.State.RateAdj = f.rate_adjust;
    t.State.PitchAdj.MiddleAdj = f.pitch_adjust;
    t.State.Volume = f.volume;
    t.State.SilenceMSecs = f.silence_ms;
    l.phones[i].assign(f.phone_ids.begin(), f.phone_ids.end());
    // SAPI phone strings end with a zero, so ids 26, 21 are stored as 26, 21, 0.
    l.phones[i].push_back(0);
    // A fragment without phones keeps the null pointer from ZeroMemory instead of pointing at a
    // lone terminator.
    if (!f.phone_ids.empty()) t.State.pPhoneIds = l.phones[i].data();
    // wchar_t is 16 bits on Windows, so the UTF-16 text can be passed without a copy, and its
    // length below is in the same units.
    t.pTextStart = reinterpret_cast<LPCWSTR>(f.text.c_str());
    t.ulTextLen = static_cast<ULONG>(f.text.size());
    t.ulTextSrcOffset = f.text_offset;
  }
}

}  // namespace

int main(int argc, char **argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s DIR\n", argv[0]);
    return 2;
  }
  if (FAILED(CoInitializeEx(nullptr, COINIT_MULTITHREADED))) return 1;
  ISpTTSEngine *engine = nullptr;
  HRESULT hr = CoCreateInstance(CLSID_ParlanoxVoice, nullptr, CLSCTX_INPROC_SERVER,
                                IID_ISpTTSEngine_, reinterpret_cast<void **>(&engine));
  if (FAILED(hr)) {
    std::fprintf(stderr, "CoCreateInstance failed: 0x%08lx\n", static_cast<unsigned long>(hr));
    return 1;
  }
  ISpObjectWithToken *with_token = nullptr;
  if (FAILED(engine->QueryInterface(IID_ISpObjectWithToken_,
                                    reinterpret_cast<void **>(&with_token)))) {
    std::fprintf(stderr, "the engine has no ISpObjectWithToken\n");
    return 1;
  }
  // Only the presence of the interface matters, so the reference that QueryInterface gave is
  // returned at once.
  with_token->Release();
  GUID format_id{};
  WAVEFORMATEX *format = nullptr;
  if (FAILED(engine->GetOutputFormat(&SPDFID_WaveFormatEx_, nullptr, &format_id, &format)) ||
      !IsEqualGUID(format_id, SPDFID_WaveFormatEx_) || format->wFormatTag != WAVE_FORMAT_PCM) {
    std::fprintf(stderr, "GetOutputFormat did not answer wave PCM\n");
    return 1;
  }
  char format_line[64];
  std::snprintf(format_line, sizeof format_line, "format %lu %u %u\n",
                static_cast<unsigned long>(format->nSamplesPerSec), format->nChannels,
                format->wBitsPerSample);
  // The caller owns the format that the engine allocated. It can go now because its numbers are
  // already in format_line.
  CoTaskMemFree(format);
  int status = 0;
  for (const auto &c : sapi_cases::all_cases()) {
    recording_site site(c);
    frag_list list;
    list.source = sapi_cases::fragments_of(c);
    build(list);
    hr = engine->Speak(0, SPDFID_WaveFormatEx_, nullptr, list.frags.data(), &site);
    site.log += SUCCEEDED(hr) ? "result ok\n" : "result failed\n";
    // A failed Speak is part of the recorded result and leaves the exit status alone. Only a file
    // that cannot be saved sets it, and the remaining cases still run.
    if (!sapi_cases::save(argv[1], c, site.samples, format_line + site.log)) {
      std::fprintf(stderr, "cannot write %s/%s\n", argv[1], c.name);
      status = 1;
    }
  }
  // The engine must be released while COM is still initialised on this thread.
  engine->Release();
  CoUninitialize();
  return status;
}
