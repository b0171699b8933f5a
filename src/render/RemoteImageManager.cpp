/*
 * Keeps uploaded images and fonts in two maps keyed by id, with a running byte total under a fixed
 * limit. The Upload and Create methods build a new object first and only then hand it to Add. Add
 * checks the limit against the total minus any object it would replace. Remove and RemoveAll take
 * sizes back off the total.
 */
#include "render/RemoteImageManager.h"

#include "protocol/Log.h"

CRemoteImageManager::~CRemoteImageManager() {
    // Clearing both maps destroys every owned object, so pointers from FindImage and FindFont must
    // not outlive the store.
    RemoveAll();
}

CRemoteImage* CRemoteImageManager::FindImage(uint32_t nId) const {
    const auto found = m_mapImages.find(nId);
    // The pointer is owned by the map and stays valid only until the id is removed, replaced or
    // cleared.
    return found == m_mapImages.end() ? nullptr : found->second.object.get();
}

CRemoteFont* CRemoteImageManager::FindFont(uint32_t nId) const {
    const auto found = m_mapFonts.find(nId);
    return found == m_mapFonts.end() ? nullptr : found->second.object.get();
}

template <typename T>
void CRemoteImageManager::Remove(std::unordered_map<uint32_t, Entry<T>>& map, uint32_t nId) {
    const auto found = map.find(nId);
    if (found == map.end())
        return;
    m_nBytes -= found->second.bytes;
    map.erase(found);
}

template <typename T>
bool CRemoteImageManager::Add(std::unordered_map<uint32_t, Entry<T>>& map, std::unique_ptr<T> object,
                              const char* kind) {
    if (!object)
        return false;
    const uint32_t id = object->m_nId;
    const size_t bytes = object->ByteSize();
    const auto held = map.find(id);
    // The held object's size is left out because a replacement frees it: with a limit of 100, a
    // total of 80 and 30 held under this id, remaining is 50, so 45 bytes fit and the total
    // becomes 95.
    const size_t remaining = m_nBytes - (held == map.end() ? 0 : held->second.bytes);
    // Subtracting from the limit, rather than adding to remaining, cannot overflow, since the
    // total never exceeds the limit.
    if (bytes > m_nMaxBytes - remaining) {
        if (m_pLog)
            m_pLog->Printf("Store Full, %s %ld Refused\n", kind, LogLong(id));
        return false;
    }
    if (held != map.end()) {
        // Assigning the entry destroys the old object only after the new one has passed the check.
        held->second = Entry<T>{std::move(object), bytes};
    } else {
        map.emplace(id, Entry<T>{std::move(object), bytes});
    }
    m_nBytes = remaining + bytes;
    return true;
}

void CRemoteImageManager::RemoveImage(uint32_t nId) {
    Remove(m_mapImages, nId);
}

void CRemoteImageManager::RemoveFont(uint32_t nId) {
    Remove(m_mapFonts, nId);
}

bool CRemoteImageManager::AddImage(std::unique_ptr<CRemoteImage> pImage) {
    return Add(m_mapImages, std::move(pImage), "Image");
}

bool CRemoteImageManager::AddFont(std::unique_ptr<CRemoteFont> pFont) {
    return Add(m_mapFonts, std::move(pFont), "Font");
}

void CRemoteImageManager::RemoveAll() {
    m_mapImages.clear();
    m_mapFonts.clear();
    m_nBytes = 0;
}

bool CRemoteImageManager::CreateImage(platform::DrawContext& dc, uint32_t nId, uint32_t nType, int32_t nWidth,
                                      int32_t nHeight) {
    auto image = std::make_unique<CRemoteImage>();
    if (!image->CreateGenerated(dc, nType, nWidth, nHeight))
        return false;
    // The id is set only after a successful build, and a failed build returns before the store is
    // touched.
    image->m_nId = nId;
    return AddImage(std::move(image));
}

bool CRemoteImageManager::UploadImage(platform::DrawContext& dc, uint32_t nId, const uint8_t* pPixels,
                                      size_t count, int32_t nWidth, int32_t nHeight, uint32_t nFlags) {
    auto image = std::make_unique<CRemoteImage>();
    if (!image->LoadRaw(dc, pPixels, count, nWidth, nHeight, (nFlags & UPLOAD_FLAG_ALPHA) != 0))
        return false;
    image->m_nId = nId;
    return AddImage(std::move(image));
}

bool CRemoteImageManager::UploadBitmap(platform::DrawContext& dc, uint32_t nId, const uint8_t* pBytes,
                                       size_t count, uint32_t nFlags) {
    auto image = std::make_unique<CRemoteImage>();
    if (!image->LoadBitmapFile(dc, pBytes, count, (nFlags & UPLOAD_FLAG_TRANSPARENT) != 0))
        return false;
    image->m_nId = nId;
    return AddImage(std::move(image));
}

bool CRemoteImageManager::UploadFont(uint32_t nId, const uint8_t* pBlock, size_t count) {
    auto font = std::make_unique<CRemoteFont>();
    if (!font->LoadFont(pBlock, count))
        return false;
    font->m_nId = nId;
    return AddFont(std::move(font));
}
