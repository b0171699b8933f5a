/*
 * Creates leaf objects on the heap for NewGroup expressions and finishes a group once its entries
 * are collected.
 */
#include "layout/XLMFactories.h"

CXLMLayoutControl* NewControl(uint32_t flags, uint32_t id, int32_t buddyId) {
    return new CXLMLayoutControl(flags, id, buddyId);
}

CXLMLayoutRect* NewSpacer(uint32_t flags) {
    return new CXLMLayoutRect(flags);
}

namespace layout_detail {

CXLMLayoutGroup* FinishGroup(CXLMLayoutGroup* group, CXLMLayoutObject* const* entries, int count) {
    bool lastAdded = false;
    for (int i = 0; i < count; ++i)
        lastAdded = group->AddChild(entries[i]);
    // Only the last entry decides; e.g. {a, nullptr, b} keeps a and b, while {a, nullptr} deletes
    // the group with a inside it.
    if (!lastAdded) {
        delete group;
        return nullptr;
    }
    return group;
}

}  // namespace layout_detail
