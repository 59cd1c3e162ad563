// sapi_engine_interfaces.h - the engine side of SAPI 5 that mingw-w64's
// headers leave out (Microsoft ships it in sapiddk.h): the text-to-speech
// engine, its site and the text fragment. sapi53.h brings the rest
// (SPVSTATE, SPEVENT, ISpEventSink, ISpObjectWithToken).
#pragma once

#include <sapi.h>
#include <windows.h>

struct ISpTTSEngineSite;

// What a skip counts (GetSkipInfo): sentences.
typedef enum SPVSKIPTYPE { SPVST_SENTENCE = 1 } SPVSKIPTYPE;

// The output format of wave audio, which sapi53.h names but no library here
// defines: {C31ADBAE-527F-4FF5-A230-F62BB61FF70C}.
inline constexpr GUID SPDFID_WaveFormatEx_ = {
    0xC31ADBAE, 0x527F, 0x4FF5, {0xA2, 0x30, 0xF6, 0x2B, 0xB6, 0x1F, 0xF7, 0x0C}};

// One stretch of the text to speak, in a list that Speak walks.
typedef struct SPVTEXTFRAG {
  struct SPVTEXTFRAG *pNext;
  SPVSTATE State;
  LPCWSTR pTextStart;
  ULONG ulTextLen;
  ULONG ulTextSrcOffset;
} SPVTEXTFRAG;

// What the site asks of the engine (GetActions).
enum SPVESACTIONS {
  SPVES_CONTINUE = 0,
  SPVES_ABORT = 1,
  SPVES_SKIP = 2,
  SPVES_RATE = 4,
  SPVES_VOLUME = 8,
};

// {A74D7C8E-4CC5-4F2F-A6EB-804DEE18500E}
struct ISpTTSEngine : public IUnknown {
  virtual HRESULT STDMETHODCALLTYPE Speak(DWORD dwSpeakFlags, REFGUID rguidFormatId,
                                          const WAVEFORMATEX *pWaveFormatEx,
                                          const SPVTEXTFRAG *pTextFragList,
                                          ISpTTSEngineSite *pOutputSite) = 0;
  virtual HRESULT STDMETHODCALLTYPE GetOutputFormat(const GUID *pTargetFmtId,
                                                    const WAVEFORMATEX *pTargetWaveFormatEx,
                                                    GUID *pOutputFormatId,
                                                    WAVEFORMATEX **ppCoMemOutputWaveFormatEx) = 0;
};

// {9880499B-CCE9-11D2-B503-00C04F797396}
struct ISpTTSEngineSite : public ISpEventSink {
  virtual DWORD STDMETHODCALLTYPE GetActions() = 0;
  virtual HRESULT STDMETHODCALLTYPE Write(const void *pBuff, ULONG cb, ULONG *pcbWritten) = 0;
  virtual HRESULT STDMETHODCALLTYPE GetRate(LONG *pRateAdjust) = 0;
  virtual HRESULT STDMETHODCALLTYPE GetVolume(USHORT *pusVolume) = 0;
  virtual HRESULT STDMETHODCALLTYPE GetSkipInfo(SPVSKIPTYPE *peType, LONG *plNumItems) = 0;
  virtual HRESULT STDMETHODCALLTYPE CompleteSkip(LONG ulNumSkipped) = 0;
};

inline constexpr IID IID_ISpTTSEngine_ = {
    0xA74D7C8E, 0x4CC5, 0x4F2F, {0xA6, 0xEB, 0x80, 0x4D, 0xEE, 0x18, 0x50, 0x0E}};
inline constexpr IID IID_ISpTTSEngineSite_ = {
    0x9880499B, 0xCCE9, 0x11D2, {0xB5, 0x03, 0x00, 0xC0, 0x4F, 0x79, 0x73, 0x96}};
// sapi53.h declares this one without a definition in any library here.
inline constexpr IID IID_ISpObjectWithToken_ = {
    0x5B559F40, 0xE952, 0x11D2, {0xBB, 0x91, 0x00, 0xC0, 0x4F, 0x8E, 0xE6, 0xC0}};

// The voice's COM class: {B6AA7810-9F32-42B5-A810-DEDA3FDF933A}.
inline constexpr CLSID CLSID_ParlanoxVoice = {
    0xB6AA7810, 0x9F32, 0x42B5, {0xA8, 0x10, 0xDE, 0xDA, 0x3F, 0xDF, 0x93, 0x3A}};
#define PARLANOX_SAPI_CLSID_TEXT L"{B6AA7810-9F32-42B5-A810-DEDA3FDF933A}"
