#pragma once
// The registers of the tax tables and the filter of their report, by the class
// names the main menu's commands use, and the registers' behaviour they share: New fills the validity with the current
// month and year, Save writes the month list's two digits and checks the
// fields marked "*", a new row is followed by the list read again on its last
// row, Delete asks no question.

#include "registers/forms/TfrmCadastro.h"

#include <array>
#include <functional>
#include <vector>

class QDialog;
class QWidget;

namespace registers::forms {

struct TabelaImpostoFormEntry
{
    QString formClass;
    std::function<QDialog*(RegisterEnv env, QWidget* parent)> make;
};

const std::vector<TabelaImpostoFormEntry>& tabelasImpostosFormTable();

class TfrmTabelaVigencia : public TfrmCadastro
{
    Q_OBJECT

public:
    TfrmTabelaVigencia(RegisterDescription description, RegisterEnv env, QWidget* parent = nullptr);

protected:
    // New on the active source with MES_VIRG / ANO_VIRG of today (when the source has them).
    bool novaLinhaVigencia();
    // Save of the active source with `obrigatorios` required during the check;
    // after an insert the list is read again and its last row made current.
    // Answers false when nothing was saved; `inserido` tells whether it was new.
    bool salvarLinha(const QStringList& obrigatorios, bool* inserido = nullptr);
    // Reads a source's list again on its last row.
    void relerNoUltimo(int source);
    // The key of a source the database gives on insert (its trigger): not
    // checked while a new record is saved.
    void chaveDoBanco(int source, const QString& field);

private:
    std::array<QStringList, 5> m_chavesDoBanco;
};

} // namespace registers::forms
