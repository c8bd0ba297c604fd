#include "reports/listings/reports/OutrosFiltrosFolha.h"

#include "ui/CampoData.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>

namespace listings::reports {

OutrosFiltrosFolha OutrosFiltrosFolha::criar(QWidget* pai, const QString& tituloAdmissao)
{
    OutrosFiltrosFolha o;
    o.banco = new QLineEdit(pai);
    o.banco->setObjectName(QStringLiteral("EBanco"));
    o.banco->setMaxLength(3);
    o.banco->setFixedWidth(50);
    QLineEdit* banco = o.banco;
    QObject::connect(banco, &QLineEdit::textEdited, banco, [banco](const QString& t) {
        const int pos = banco->cursorPosition();
        banco->setText(t.toUpper());
        banco->setCursorPosition(pos);
    });
    o.nivel = new QComboBox(pai);
    o.nivel->setObjectName(QStringLiteral("CBBNIVEL"));
    o.nivel->addItems({QStringLiteral("Nível médio"), QStringLiteral("Nível Superior"), QStringLiteral("Nenhum")});
    o.nivel->setCurrentIndex(-1);

    o.conta = new QGroupBox(QStringLiteral(" Com conta ?"), pai);
    o.conta->setObjectName(QStringLiteral("RBGConta"));
    o.contaSim = new QRadioButton(QStringLiteral("Sim"), o.conta);
    o.contaNao = new QRadioButton(QStringLiteral("Não"), o.conta);
    o.contaAmbos = new QRadioButton(QStringLiteral("Ambos"), o.conta);
    auto* conta = new QHBoxLayout(o.conta);
    conta->addWidget(o.contaSim);
    conta->addWidget(o.contaNao);
    conta->addWidget(o.contaAmbos);

    o.admissao = new QGroupBox(tituloAdmissao, pai);
    o.admissao->setObjectName(QStringLiteral("GBAdmissao"));
    o.inicio = new ui::CampoData(o.admissao);
    o.inicio->setObjectName(QStringLiteral("deInicio"));
    o.fim = new ui::CampoData(o.admissao);
    o.fim->setObjectName(QStringLiteral("deFim"));
    auto* adm = new QGridLayout(o.admissao);
    adm->addWidget(new QLabel(QStringLiteral("Início"), o.admissao), 0, 0);
    adm->addWidget(o.inicio, 0, 1);
    adm->addWidget(new QLabel(QStringLiteral("Fim"), o.admissao), 0, 2);
    adm->addWidget(o.fim, 0, 3);
    return o;
}

void OutrosFiltrosFolha::aplicar(data::OpcoesFiltroFolha& f) const
{
    if (inicio->valida() && fim->valida()) {
        f.admissaoInicio = inicio->data();
        f.admissaoFim = fim->data();
    }
    switch (nivel->currentIndex()) {
    case 0: f.nivel = data::NivelEnsino::Medio; break;
    case 1: f.nivel = data::NivelEnsino::Superior; break;
    default: f.nivel = data::NivelEnsino::Todos; break;
    }
    f.conta = contaSim->isChecked() ? data::ComConta::Sim
              : contaNao->isChecked() ? data::ComConta::Nao
                                      : data::ComConta::Ambos;
    f.banco = banco->text().trimmed();
}

} // namespace listings::reports
