#include "exchange/ZylImport.h"

namespace korvu {

void RunImport(TZylCustomExchange& importer, bool& busy, const std::function<void()>& load) {
    if (busy) return;
    busy = true;
    const TLink<TZylCustomExchange> alive(&importer);
    const TScopeExit done([&] {
        if (alive) busy = false;
    });
    try {
        load();
    } catch (const EImportAbandoned& error) {
        if (alive) importer.Error(mlCritical, error.what());
    }
}

}  // namespace korvu
