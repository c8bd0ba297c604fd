#pragma once
// "Resumo da Folha por Lotação": the filter of the older summary by posting. It chooses a
// competence, a level, a posting (F2 searches it) and the bond types, and previews the
// summary. No menu entry opens it; it is registered by name.

#include "platform/report/Layout.h"
#include "reports/listings/ResumoLotacaoAntigo.h"
#include "reports/listings/reports/TFrmGFolha.h"

#include <QDialog>

#include <functional>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

namespace listings::reports {

class TFrmFiltroRptResFolha : public QDialog
{
    Q_OBJECT

public:
    explicit TFrmFiltroRptResFolha(GFolhaContext context, QWidget* parent = nullptr);

    QLineEdit* EAno = nullptr;
    QComboBox* CBMes_ref = nullptr;
    QComboBox* CBBNIVEL = nullptr;
    QLineEdit* Ecodigo = nullptr;
    QLabel* LDescricao = nullptr;
    QListWidget* CLBVinculo = nullptr;
    QCheckBox* CBAssGest = nullptr;
    QPushButton* BtnOk = nullptr;
    QPushButton* BtnCancelar = nullptr;

    // The summary's options as the controls stand.
    OpcoesResumoLotacaoAntigo opcoes() const;
    // OK: false when it stopped with a message.
    bool BtnOkClick();

    // Where the finished summary goes: by default its preview.
    std::function<void(const report::Document&)> mostrarDocumento;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void avisar(const QString& texto, bool erro);

    GFolhaContext m_ctx;
};

} // namespace listings::reports
