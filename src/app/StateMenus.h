#pragma once

#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

class QAction;

namespace app {

// A menu entry shown only for some states (command or submenu), by its path of design captions.
struct EntradaDeEstado {
    QStringList caminho;
    QStringList estados; // empty: never shown
};

// The state-bound entries of the main menu. Every other entry is shown for every state.
const std::vector<EntradaDeEstado>& tabelaMenusDeEstado();

// Normalises a state code as stored in the configuration ("ce " -> "CE").
QString normalizarUf(const QString& uf);

// Whether the entry shows for that state.
bool visivelNoEstado(const EntradaDeEstado& entrada, const QString& uf);

// The submenu of the SIM reports: its design caption and the caption it takes for a state
// ("SIM - TCM-CE" in CE, "Liquidações" elsewhere).
QStringList caminhoSubmenuSim();
QString legendaSubmenuSim(const QString& uf);

// Applies the whole table for a state: each entry found through `acaoEm` is shown or hidden and
// the SIM submenu takes its caption. Entries that `acaoEm` does not know are skipped.
void aplicarMenusDeEstado(const QString& uf, const std::function<QAction*(const QStringList&)>& acaoEm);

} // namespace app
