#pragma once
#include <cstdint>

// A maximum of this size means "grows without limit"; running sums of sizes stop here.
inline constexpr int32_t XLM_UNBOUNDED = 9999;

// Smallest and largest size a layout object can take, in pixels.
class CXLMMinMaxInfo {
  public:
    virtual ~CXLMMinMaxInfo() = default;

    void Reset() { m_nMinWidth = m_nMinHeight = m_nMaxWidth = m_nMaxHeight = 0; }

    int32_t m_nMinWidth = 0;
    int32_t m_nMinHeight = 0;
    int32_t m_nMaxWidth = XLM_UNBOUNDED;
    int32_t m_nMaxHeight = XLM_UNBOUNDED;
};
