// The hooks through which the browser calls the subsystems above it.
#include "browser/browser.h"

namespace {

BrowserHooks installed;

}  // namespace

void install_browser_hooks(const BrowserHooks& hooks) { installed = hooks; }
const BrowserHooks& browser_hooks() { return installed; }
