#include "reports/listings/reports/TFrmFiltroFolhaTXT.h"

#include "data/AppErrors.h"
#include "data/TDm.h"
#include "ui/CampoBanco.h"
#include "platform/report/PreviewDialog.h"
#include "platform/textprint/Canvas.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>

#include <memory>

namespace listings::reports {

TFrmFiltroFolhaTXT::TFrmFiltroFolhaTXT(ui::FiltroBaseContext context, QWidget* parent)
    : ui::TFrmFiltroBase(std::move(context), parent)
{
    setObjectName(QStringLiteral("FrmFiltroFolhaTXT"));
    setWindowTitle(QStringLiteral("Folha em TXT"));
    QWidget* area = areaPropria();
    auto* linha = new QHBoxLayout(area);
    linha->setContentsMargins(0, 0, 0, 0);
    EBanco = ui::campoBanco(area);
    auto* rotulo = new QLabel(QStringLiteral("Ban&co"), area);
    rotulo->setBuddy(EBanco);
    linha->addWidget(rotulo);
    linha->addWidget(EBanco);
    linha->addStretch(1);

    mostrarDocumento = [this](std::shared_ptr<const textprint::StoredText> doc) {
        std::unique_ptr<report::PreviewDialog> previa(textprint::previewDialog(std::move(doc), this));
        previa->exec();
    };
}

OpcoesFolhaTXT TFrmFiltroFolhaTXT::opcoes() const
{
    OpcoesFolhaTXT o;
    o.escolhas = escolhas();
    o.banco = EBanco->text().trimmed();
    o.ordem = CBBORDEM->currentText().isEmpty() ? QChar() : CBBORDEM->currentText().at(0);
    return o;
}

void TFrmFiltroFolhaTXT::BTNOKClick()
{
    ui::TFrmFiltroBase::BTNOKClick();
    const OpcoesFolhaTXT o = opcoes();
    std::shared_ptr<textprint::StoredText> doc;
    try {
        doc = montarFolhaTXT(db().tx, o);
    } catch (const data::FiltroBaseErro& x) {
        aviso(x.message());
        throw data::Abort();
    }
    if (!doc) {
        mensagem(QStringLiteral("Essa consulta não retornou nenhum registro."));
        return;
    }
    mostrarDocumento(doc);
}

} // namespace listings::reports
