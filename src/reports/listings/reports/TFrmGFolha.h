#pragma once
// "Formulário para Geração da Folha de Pagamento": the older stand-alone form of
// the payroll listing by posting. It chooses a competence and an organ, a posting
// or both, and previews the listing of every payroll of that competence with none
// of the listing's print options. No menu entry opens it; it is registered by name.

#include "data/FuncaoGeralSql.h"
#include "platform/report/Layout.h"
#include "reports/listings/FolhaLotacao.h"

#include <QDialog>

#include <functional>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class TDm;
class TDmAux;

namespace listings::reports {

struct GFolhaContext
{
    TDm* dm = nullptr;
    TDmAux* aux = nullptr; // the F2 searches; null: F2 does nothing
    FuncaoGeral::SqlEnv env;
};

class TFrmGFolha : public QDialog
{
    Q_OBJECT

public:
    explicit TFrmGFolha(GFolhaContext context, QWidget* parent = nullptr);

    QCheckBox* CbOrgao = nullptr;
    QLineEdit* EOrgao = nullptr;
    QLabel* LOrgao = nullptr;
    QCheckBox* CBLot = nullptr;
    QLineEdit* ELot = nullptr;
    QLabel* LLot = nullptr;
    QComboBox* CBBMes = nullptr;
    QComboBox* CBBAno = nullptr;
    QPushButton* BTNOK = nullptr;
    QPushButton* BTNCancelar = nullptr;

    // The listing's options as the controls stand.
    OpcoesFolhaLotacao opcoes() const;
    // OK: false when it stopped with a message.
    bool BTNOKClick();

    // Where the finished listing goes: by default its preview.
    std::function<void(const report::Document&)> mostrarDocumento;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void pesquisar(const QString& tabela);
    void mostrarNome(QLineEdit* edit, QLabel* label, bool orgao);

    GFolhaContext m_ctx;
};

} // namespace listings::reports
