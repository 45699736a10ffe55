// SPDX-License-Identifier: MIT
// The one numbering of all the links (network.hpp).
#include "network/network.hpp"

namespace velmor
{
inline namespace VELMOR_EDITION
{

void links_in_order(unit_table pu, link_list& by_k)
{
    int k = 0;
    for (std::int16_t id = first_hidden; id < bias_uid; ++id)
        for (const link* l = pu[id]->inlinks; l != nullptr; l = l->next_inlink)
            by_k[k++] = l;
}

int link_number(const link_list& by_k, const link* l)
{
    for (int k = 0; k < link_count; ++k)
        if (by_k[k] == l)
            return k;
    return -1;
}

} // namespace VELMOR_EDITION
} // namespace velmor
