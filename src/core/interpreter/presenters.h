// Who shows the file catalog and the help browser for an interpreter, once the editor provides them.
#pragma once

#include <functional>

namespace kestrodyn::interfaces {
class Interpretable;
}

namespace kestrodyn::interpreter {

using Presenter = std::function<void(interfaces::Interpretable&)>;

// Until set, a catalog or help request of a slot is taken off its cell and nothing is shown.
void SetCatalogPresenter(Presenter p);
void SetHelpPresenter(Presenter p);
Presenter CatalogPresenter();
Presenter HelpPresenter();

}  // namespace kestrodyn::interpreter
