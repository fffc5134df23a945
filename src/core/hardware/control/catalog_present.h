// Opening a slot's file catalog: the interpreter calls this when the slot's catalog-request cell is set, and the
// @system.catalog command does.
#pragma once

namespace kestrodyn::interfaces {
class Interpretable;
}

namespace kestrodyn::control {

// Runs the slot's catalog (made at its first opening and kept, with its folder, copy list and the entry last
// opened) over the slot's text screen and returns when it closes. Meta keys go to the catalog meanwhile; the
// file layer's modes and the request cell are put back however it ends.
void CatalogPresent(interfaces::Interpretable& ent);

}  // namespace kestrodyn::control
