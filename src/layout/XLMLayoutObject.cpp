/*
 * Passes update locks up the parent chain to the root, which counts them.
 */
#include "layout/XLMLayoutObject.h"

void CXLMLayoutObject::LockUpdate(bool lock) {
    if (m_pParent != nullptr)
        m_pParent->LockUpdate(lock);
}
