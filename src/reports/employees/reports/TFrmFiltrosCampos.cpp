#include "reports/employees/reports/TFrmFiltrosCampos.h"

#include "data/MessageSink.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>

namespace reports::employees {

TFrmFiltrosCampos::TFrmFiltrosCampos(const QString& campo, const QString& tipo, data::MessageSink& mensagens,
                                     QWidget* parent)
    : QDialog(parent), CAMPO(campo), TIPO(tipo), m_mensagens(mensagens)
{
    setObjectName(QStringLiteral("FrmFiltrosCampos"));
    setWindowTitle(QStringLiteral("Filtragem de campos"));
    auto* g = new QGridLayout(this);
    int linha = 0;
    auto edit = [&](const QString& rotulo, const char* nome) {
        auto* e = new QLineEdit;
        e->setObjectName(QString::fromLatin1(nome));
        auto* l = new QLabel(rotulo);
        l->setBuddy(e);
        g->addWidget(l, linha, 0);
        g->addWidget(e, linha, 1, 1, 3);
        ++linha;
        return e;
    };
    EInicioCom = edit(QStringLiteral("&Iniciado com:"), "EInicioCom");
    EFimCom = edit(QStringLiteral("&Terminado com :"), "EFimCom");
    EContendo = edit(QStringLiteral("Cont&endo:"), "EContendo");
    auto* lEntre = new QLabel(QStringLiteral("E&ntre:"));
    EEntreIni = new QLineEdit;
    EEntreIni->setObjectName(QStringLiteral("EEntreIni"));
    EEntreFim = new QLineEdit;
    EEntreFim->setObjectName(QStringLiteral("EEntreFim"));
    lEntre->setBuddy(EEntreIni);
    g->addWidget(lEntre, linha, 0);
    g->addWidget(EEntreIni, linha, 1);
    g->addWidget(new QLabel(QStringLiteral("E")), linha, 2);
    g->addWidget(EEntreFim, linha, 3);
    ++linha;
    EMenor = edit(QStringLiteral("&Menor que:"), "EMenor");
    EMaior = edit(QStringLiteral("Maio&r que:"), "EMaior");
    EIgual = edit(QStringLiteral("I&gual a:"), "EIgual");
    EDiferente = edit(QStringLiteral("&Diferente de:"), "EDiferente");
    seTamanho = new QSpinBox;
    seTamanho->setObjectName(QStringLiteral("seTamanho"));
    seTamanho->setRange(0, 9999);
    auto* lTam = new QLabel(QStringLiteral("Taman&ho"));
    lTam->setBuddy(seTamanho);
    g->addWidget(lTam, linha, 0);
    g->addWidget(seTamanho, linha, 1);
    ++linha;

    auto* vazios = new QGroupBox(QStringLiteral("Vazios "));
    auto* lv = new QHBoxLayout(vazios);
    RBSimVazio = new QRadioButton(QStringLiteral("&Sim"));
    RBNaoVazio = new QRadioButton(QStringLiteral("N&ão"));
    RbTodos = new QRadioButton(QStringLiteral("Todo&s"));
    RBSimVazio->setObjectName(QStringLiteral("RBSimVazio"));
    RBNaoVazio->setObjectName(QStringLiteral("RBNaoVazio"));
    RbTodos->setObjectName(QStringLiteral("RbTodos"));
    RbTodos->setText(QStringLiteral("Todos"));
    for (QRadioButton* r : {RBSimVazio, RBNaoVazio, RbTodos}) {
        r->setAutoExclusive(false);
        r->installEventFilter(this);
        lv->addWidget(r);
        connect(r, &QRadioButton::toggled, this, [this, r](bool on) {
            if (!on)
                return;
            for (QRadioButton* o : {RBSimVazio, RBNaoVazio, RbTodos})
                if (o != r)
                    o->setChecked(false);
        });
    }
    RbTodos->setChecked(true);
    g->addWidget(vazios, linha, 0, 1, 2);
    auto* juncao = new QGroupBox;
    auto* lj = new QHBoxLayout(juncao);
    RBAnd = new QRadioButton(QStringLiteral("E"));
    RBOR = new QRadioButton(QStringLiteral("O&U"));
    RBAnd->setObjectName(QStringLiteral("RBAnd"));
    RBOR->setObjectName(QStringLiteral("RBOR"));
    RBAnd->setChecked(true);
    lj->addWidget(RBAnd);
    lj->addWidget(RBOR);
    g->addWidget(juncao, linha, 2, 1, 2);
    ++linha;
    Cbordenar = new QCheckBox(QStringLiteral("Ordenar"));
    Cbordenar->setObjectName(QStringLiteral("Cbordenar"));
    Cbordenar->hide();
    auto* botoes = new QHBoxLayout;
    botoes->addStretch();
    BTNOK = new QPushButton(QStringLiteral("&OK"));
    BTNOK->setObjectName(QStringLiteral("BTNOK"));
    BTNCancelar = new QPushButton(QStringLiteral("&Cancelar"));
    BTNCancelar->setObjectName(QStringLiteral("BTNCancelar"));
    botoes->addWidget(BTNOK);
    botoes->addWidget(BTNCancelar);
    g->addLayout(botoes, linha, 0, 1, 4);
    connect(BTNOK, &QPushButton::clicked, this, [this] {
        if (BTNOKClick())
            accept();
    });
    connect(BTNCancelar, &QPushButton::clicked, this, &QDialog::reject);
}

EntradaFiltroCampo TFrmFiltrosCampos::entrada() const
{
    EntradaFiltroCampo e;
    e.iniciadoCom = EInicioCom->text();
    e.terminadoCom = EFimCom->text();
    e.contendo = EContendo->text();
    e.entreIni = EEntreIni->text();
    e.entreFim = EEntreFim->text();
    e.menor = EMenor->text();
    e.maior = EMaior->text();
    e.igual = EIgual->text();
    e.diferente = EDiferente->text();
    e.tamanho = seTamanho->value();
    e.vazios = RBSimVazio->isChecked()   ? EntradaFiltroCampo::Sim
               : RBNaoVazio->isChecked() ? EntradaFiltroCampo::Nao
                                         : EntradaFiltroCampo::Todos;
    e.e = RBAnd->isChecked();
    return e;
}

bool TFrmFiltrosCampos::BTNOKClick()
{
    const SaidaFiltroCampo s = filtroDoDialogo(CAMPO, TIPO, entrada());
    if (!s.erro.isEmpty()) {
        m_mensagens.show(QStringLiteral("Atenção"), s.erro, data::MessageSink::Icon::Information);
        return false;
    }
    resultado = s;
    return true;
}

bool TFrmFiltrosCampos::eventFilter(QObject* o, QEvent* e)
{
    // Double-clicking "Sim" unselects it; "Não" or "Todos" unselect "Não".
    if (e->type() == QEvent::MouseButtonDblClick) {
        if (o == RBSimVazio)
            RBSimVazio->setChecked(false);
        else if (o == RBNaoVazio || o == RbTodos)
            RBNaoVazio->setChecked(false);
    }
    return QDialog::eventFilter(o, e);
}

} // namespace reports::employees
