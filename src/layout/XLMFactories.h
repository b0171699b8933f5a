#pragma once
#include <cstdint>
#include <tuple>
#include <type_traits>

#include "layout/XLMLayoutControl.h"
#include "layout/XLMLayoutGroup.h"
#include "layout/XLMLayoutRect.h"

// Ends the child list of NewGroup.
inline constexpr int XLM_END = -1;

// A new object belongs to whoever it is handed to: the group it is added to, or the root or page it is
// installed in. The usual shape is one nested expression:
//   NewGroup(XLM_COLUMN, NewControl(0, 1012), NewGroup(XLM_ROW, NewSpacer(0), ..., XLM_END), XLM_END)
[[nodiscard]] CXLMLayoutControl* NewControl(uint32_t flags, uint32_t id, int32_t buddyId = 0);
[[nodiscard]] CXLMLayoutRect* NewSpacer(uint32_t flags);

namespace layout_detail {

// Adds the entries in order, skipping nulls; the group is kept only when the last entry was a child that
// was added. Otherwise it is destroyed with what was added to it, so a failed inner factory cannot leave
// a half-built group behind.
CXLMLayoutGroup* FinishGroup(CXLMLayoutGroup* group, CXLMLayoutObject* const* entries, int count);

template <typename T>
constexpr bool kIsChildEntry = std::is_pointer_v<T> || std::is_null_pointer_v<T>;

}  // namespace layout_detail

template <typename... Entries>
[[nodiscard]] CXLMLayoutGroup* NewGroup(uint32_t flags, Entries... entries) {
    static_assert(sizeof...(Entries) >= 1, "NewGroup needs its XLM_END terminator");
    using Last = std::tuple_element_t<sizeof...(Entries) - 1, std::tuple<Entries...>>;
    static_assert(std::is_same_v<Last, int>, "the last argument of NewGroup must be XLM_END");
    static_assert((std::is_same_v<Entries, int> + ...) == 1, "only the last argument of NewGroup is XLM_END");
    static_assert(((std::is_same_v<Entries, int> || layout_detail::kIsChildEntry<Entries>)&&...),
                  "NewGroup takes layout objects and XLM_END");
    CXLMLayoutObject* children[sizeof...(Entries)] = {};
    int count = 0;
    auto take = [&](auto entry) {
        if constexpr (!std::is_same_v<decltype(entry), int>)
            children[count++] = entry;
    };
    (take(entries), ...);
    return layout_detail::FinishGroup(new CXLMLayoutGroup(flags), children, count);
}
