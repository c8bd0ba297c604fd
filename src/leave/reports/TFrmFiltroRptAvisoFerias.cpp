#include "leave/reports/TFrmFiltroRptAvisoFerias.h"

#include "data/TDm.h"
#include "platform/db/Db.h"
#include "leave/reports/TFrmTextoAvisoFeriasModelo2.h"
#include "leave/reports/TRptAvisoFeriasKVL.h"

#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace leave::reports {

TFrmFiltroRptAvisoFerias::TFrmFiltroRptAvisoFerias(ui::FiltroBaseContext context, QWidget* parent)
    : ui::TFrmFiltroBase(std::move(context), parent)
{
    setObjectName(QStringLiteral("FrmFiltroRptAvisoFerias"));
    setWindowTitle(QStringLiteral("Aviso de Férias"));
    mostrarRelatorio = previewEm(this);
    GBCompetencia = qobject_cast<QGroupBox*>(EAno->parentWidget());

    auto* area = areaPropria();
    auto* lay = new QHBoxLayout(area);
    lay->setContentsMargins(0, 0, 0, 0);
    auto* tipo = new QGroupBox(QStringLiteral(" Tipo "), area);
    CBModelo = new QComboBox(tipo);
    CBModelo->setObjectName(QStringLiteral("CBModelo"));
    CBModelo->addItems({QStringLiteral("Modelo 1"), QStringLiteral("Modelo 2")});
    (new QHBoxLayout(tipo))->addWidget(CBModelo);
    BTNTexto = new QPushButton(QStringLiteral("&Texto do Relatório"), area);
    BTNTexto->setObjectName(QStringLiteral("BTNTexto"));
    lay->addWidget(tipo);
    lay->addWidget(BTNTexto, 0, Qt::AlignBottom);
    lay->addStretch(1);

    abrirTexto = [this] {
        if (!this->context().dm)
            return;
        TFrmTextoAvisoFeriasModelo2 editor(*this->context().dm, this);
        editor.exec();
    };
    connect(BTNTexto, &QPushButton::clicked, this, [this] { guarded([this] { abrirTexto(); }); });
    connect(CBModelo, &QComboBox::currentIndexChanged, this, [this] { modeloMudou(); });
    modeloMudou();
    connect(EAno, &QLineEdit::textChanged, this, [this] { guarded([this] { tipoDasFerias(); }); });
    connect(CBMes_ref, &QComboBox::currentIndexChanged, this, [this] { guarded([this] { tipoDasFerias(); }); });
    guarded([this] { tipoDasFerias(); });
}

void TFrmFiltroRptAvisoFerias::tipoDasFerias()
{
    if (CBModelo->currentIndex() != 0 || !context().dm || !context().dm->isMainConnected())
        return;
    const data::FiltroBaseEscolhas e = escolhas();
    if (e.ano.size() != 4 || e.mes.size() != 2)
        return;
    const QString tipo = db::scalar(db().tx,
                                    QStringLiteral("SELECT FIRST 1 TIPOFOLHA FROM FERIAS WHERE ANO_REF = :A AND "
                                                   "MES_REF = :M AND TIPOFOLHA IS NOT NULL GROUP BY TIPOFOLHA "
                                                   "ORDER BY COUNT(*) DESC, TIPOFOLHA DESC"),
                                    {{QStringLiteral("A"), e.ano}, {QStringLiteral("M"), e.mes}})
                             .toString()
                             .trimmed();
    if (tipo.isEmpty())
        return;
    for (int i = 0; i < CBBTIPOFOLHA->count(); ++i)
        if (CBBTIPOFOLHA->itemData(i).toString().trimmed() == tipo) {
            CBBTIPOFOLHA->setCurrentIndex(i);
            return;
        }
}

void TFrmFiltroRptAvisoFerias::modeloMudou()
{
    const bool modelo1 = CBModelo->currentIndex() == 0;
    CBBTIPOFOLHA->setVisible(modelo1);
    if (QLabel* l = rotuloDe(this, CBBTIPOFOLHA))
        l->setVisible(modelo1);
    BTNTexto->setVisible(!modelo1);
    if (GBCompetencia)
        GBCompetencia->setTitle(modelo1 ? QStringLiteral(" Dados da Folha de Pagamento ") : QStringLiteral(" Período de Gozo "));
}

void TFrmFiltroRptAvisoFerias::BTNOKClick()
{
    ui::TFrmFiltroBase::BTNOKClick();
    const data::EntidadeEmUso entidade = data::entidadeEmUso(db());
    const QDate hoje = context().env.dataDeHoje();
    if (CBModelo->currentIndex() == 0) {
        data::CondicaoFiltro f;
        try {
            f = filtroBase(data::FiltroSobre::Folha, true);
        } catch (const data::FiltroBaseErro& e) {
            recusar(e.message());
        }
        m_dados = TRptAvisoFerias::dados(db(), f, entidade, hoje);
        if (m_dados.base.isEmpty()) {
            mensagem(QStringLiteral("Essa consulta não retornou nenhum registro."));
            return;
        }
        mostrarRelatorio(TRptAvisoFerias::definicao(entidade, m_dados.itens, hoje), m_dados.base);
        return;
    }
    data::CondicaoFiltro f;
    try {
        f = filtroBase(data::FiltroSobre::Folha, false);
    } catch (const data::FiltroBaseErro& e) {
        recusar(e.message());
    }
    const data::FiltroBaseEscolhas e = escolhas();
    const report::DataSource rows = TRptAvisoFeriasKVL::linhas(db(), f, e.ano + e.mes);
    if (rows.isEmpty()) {
        mensagem(QStringLiteral("Essa consulta não retornou nenhum registro."));
        return;
    }
    mostrarRelatorio(TRptAvisoFeriasKVL::definicao(entidade), rows);
}

} // namespace leave::reports
