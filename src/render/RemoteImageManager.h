#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <unordered_map>

#include "platform/DrawContext.h"
#include "render/RemoteFont.h"
#include "render/RemoteImage.h"

class CLog;

// The images and fonts the desk uploaded for the current connection, each by a 32-bit id (0 included);
// images and fonts have separate ids. The store owns them.
//
// An object is replaced only as a whole: a new upload under a held id replaces the old object once the
// new one has been built; a refused upload leaves the store as it was. The store holds at most
// STORE_MAX_BYTES in all, so a desk cannot make the monitor take all the machine's memory.
class CRemoteImageManager {
  public:
    static constexpr size_t STORE_MAX_BYTES = size_t{512} * 1024 * 1024;
    static constexpr uint32_t UPLOAD_FLAG_ALPHA = 1;        // raw pixels carry alpha
    static constexpr uint32_t UPLOAD_FLAG_TRANSPARENT = 1;  // a bitmap's (255, 0, 255) is transparent

    // A smaller limit is for tests.
    explicit CRemoteImageManager(size_t nMaxBytes = STORE_MAX_BYTES) : m_nMaxBytes(nMaxBytes) {}
    virtual ~CRemoteImageManager();
    CRemoteImageManager(const CRemoteImageManager&) = delete;
    CRemoteImageManager& operator=(const CRemoteImageManager&) = delete;

    // The log for refusals over the limit; may be null.
    void SetLog(CLog* pLog) { m_pLog = pLog; }

    CRemoteImage* FindImage(uint32_t nId) const;
    CRemoteFont* FindFont(uint32_t nId) const;
    void RemoveImage(uint32_t nId);
    void RemoveFont(uint32_t nId);
    // File the object under its m_nId, destroying any object held there. Refused (and the object
    // destroyed, the held one kept, a line logged) when the store would go past its limit.
    bool AddImage(std::unique_ptr<CRemoteImage> pImage);
    bool AddFont(std::unique_ptr<CRemoteFont> pFont);
    void RemoveAll();

    // The work for the desk's upload messages: build the object, and on success file it under the id.
    // The context is the one the new surfaces are made for.
    bool CreateImage(platform::DrawContext& dc, uint32_t nId, uint32_t nType, int32_t nWidth,
                     int32_t nHeight);
    bool UploadImage(platform::DrawContext& dc, uint32_t nId, const uint8_t* pPixels, size_t count,
                     int32_t nWidth, int32_t nHeight, uint32_t nFlags);
    bool UploadBitmap(platform::DrawContext& dc, uint32_t nId, const uint8_t* pBytes, size_t count,
                      uint32_t nFlags);
    bool UploadFont(uint32_t nId, const uint8_t* pBlock, size_t count);

    size_t GetByteSize() const { return m_nBytes; }
    size_t GetImageCount() const { return m_mapImages.size(); }
    size_t GetFontCount() const { return m_mapFonts.size(); }

  private:
    // The size is kept as it was when the object was filed, so the total stays right whatever happens to
    // the object later.
    template <typename T>
    struct Entry {
        std::unique_ptr<T> object;
        size_t bytes = 0;
    };
    template <typename T>
    bool Add(std::unordered_map<uint32_t, Entry<T>>& map, std::unique_ptr<T> object, const char* kind);
    template <typename T>
    void Remove(std::unordered_map<uint32_t, Entry<T>>& map, uint32_t nId);

    std::unordered_map<uint32_t, Entry<CRemoteImage>> m_mapImages;
    std::unordered_map<uint32_t, Entry<CRemoteFont>> m_mapFonts;
    size_t m_nBytes = 0;
    size_t m_nMaxBytes;
    CLog* m_pLog = nullptr;
};
