/*
 * Lets the user preview time-clock data and post it to one payroll. carregar() reads the file into
 * m_lista, which the grid shows, and BtnOKClick() passes that same list to importarPonto()
 * together with the year, month and payroll type. Unlike a form that reads its file again, this
 * one imports what the list holds, so loading has to come before OK. Errors in both steps go to
 * the handler in the context.
 */
#include "integration/forms/TFrmImportaPonto.h"

#include "data/AppErrors.h"
#include "data/TDm.h"
#include "integration/ImportaPonto.h"
#include "integration/forms/IntegracaoFormContext.h"
#include "platform/dataset/ClientDataset.h"
#include "ui/DBGrid.h"
#include "ui/DataSource.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace integration::forms {

// m_lista gets its fields first, since the data source and the grid are attached to it further
// down. The payroll types are read last, so a database error there still leaves a fully built
// dialog.
TFrmImportaPonto::TFrmImportaPonto(TrocaFormContext contexto, QWidget* parent)
    : QDialog(parent), m_ctx(std::move(contexto)), m_lista(std::make_unique<ds::ClientDataset>())
{
    setObjectName(QStringLiteral("FrmImportaPonto"));
    setWindowTitle(QStringLiteral("Importar Dados do Ponto"));
    troca::preparar(*m_lista, camposPonto());
    // Fields 2 to 5 get their own field name as column heading, in place of the label that came
    // with camposPonto().
    for (int i = 2; i <= 5; ++i)
        m_lista->field(i).setDisplayLabel(m_lista->field(i).name());
    auto* raiz = new QVBoxLayout(this);

    auto* caminho = new QHBoxLayout;
    auto* rc = new QLabel(QStringLiteral("Procurar"), this);
    ECaminho = new QLineEdit(this);
    ECaminho->setObjectName(QStringLiteral("ECaminho"));
    rc->setBuddy(ECaminho);
    Button1 = new QPushButton(QStringLiteral("&Procurar"), this);
    Button1->setObjectName(QStringLiteral("Button1"));
    caminho->addWidget(rc);
    caminho->addWidget(ECaminho, 1);
    caminho->addWidget(Button1);
    raiz->addLayout(caminho);

    auto* folha = new QGridLayout;
    EANo = new QLineEdit(this);
    EANo->setObjectName(QStringLiteral("EANo"));
    EANo->setMaxLength(4);
    CBBMes = new QComboBox(this);
    CBBMes->setObjectName(QStringLiteral("CBBMes"));
    // QComboBox selects the first item added to an empty box, so the month starts at January and
    // not blank.
    CBBMes->addItems(itensMeses());
    CBBMov = new QComboBox(this);
    CBBMov->setObjectName(QStringLiteral("CBBMov"));
    cbDesconsiderarSaldo = new QCheckBox(QStringLiteral("Desconsiderar Saldo Positivo"), this);
    cbDesconsiderarSaldo->setObjectName(QStringLiteral("cbDesconsiderarSaldo"));
    cbDesconsiderarSaldo->setChecked(true);
    const std::pair<const char*, QWidget*> campos[] = {{"A&no", EANo}, {"&Mês", CBBMes}, {"&Tipo de Folha", CBBMov}};
    int col = 0;
    // Places each label in row 0 and its field below it in row 1. col moves on after each pair and
    // ends at 3, which is the column the check box then takes.
    for (const auto& [t, w] : campos) {
        auto* l = new QLabel(QString::fromUtf8(t), this);
        l->setBuddy(w);
        folha->addWidget(l, 0, col);
        folha->addWidget(w, 1, col++);
    }
    folha->addWidget(cbDesconsiderarSaldo, 1, col);
    raiz->addLayout(folha);

    auto* gVis = new QGroupBox(QStringLiteral(" Visualização "), this);
    auto* lVis = new QVBoxLayout(gVis);
    m_fonte = new ui::DataSource(this);
    m_fonte->setDataset(m_lista.get());
    DBGrid1 = new ui::DBGrid(m_fonte, gVis);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    lVis->addWidget(DBGrid1);
    raiz->addWidget(gVis, 1);

    LProg = new QLabel(QStringLiteral("Progresso"), this);
    LProg->setObjectName(QStringLiteral("LProg"));
    GProg = new QProgressBar(this);
    GProg->setObjectName(QStringLiteral("GProg"));
    raiz->addWidget(LProg);
    raiz->addWidget(GProg);
    auto* botoes = new QHBoxLayout;
    BtnOK = new QPushButton(QStringLiteral("&OK"), this);
    BtnOK->setObjectName(QStringLiteral("BtnOK"));
    botoes->addStretch(1);
    botoes->addWidget(BtnOK);
    raiz->addLayout(botoes);

    connect(Button1, &QPushButton::clicked, this, &TFrmImportaPonto::Button1Click);
    connect(BtnOK, &QPushButton::clicked, this, &TFrmImportaPonto::BtnOKClick);
    // The first character of each text added here is what BtnOKClick() later takes as the payroll
    // type, so the texts must begin with that code.
    ui::runGuarded(
        [&] {
            for (const FuncaoGeral::ItemTipoFolha& i : FuncaoGeral::carregaCBBTipofolha(ctx()))
                CBBMov->addItem(i.texto, i.valor);
        },
        m_ctx.filtros.errorHandler);
}

// m_lista is destroyed before the child widgets, so the data source must let go of it first.
TFrmImportaPonto::~TFrmImportaPonto()
{
    m_fonte->setDataset(nullptr);
}

FuncaoGeral::DbCtx TFrmImportaPonto::ctx() const
{
    return FuncaoGeral::ContextoDe(*m_ctx.filtros.dm, nullptr, m_ctx.filtros.sqlEnv);
}

void TFrmImportaPonto::Button1Click()
{
    const QString p = salvarArquivo(m_ctx, this, QString(), QString());
    if (!p.isEmpty())
        ECaminho->setText(p);
    // Also runs when the dialog returned no path, which loads a path typed directly into ECaminho.
    carregar();
}

// The path is trimmed before use. first() stands outside the guarded call, so the preview goes to
// its first row whether or not loading reported an error.
void TFrmImportaPonto::carregar()
{
    ui::runGuarded([&] { carregarPonto(ECaminho->text().trimmed(), *m_lista); }, m_ctx.filtros.errorHandler);
    m_lista->first();
}

// Checks the three key choices itself before touching the list. Refusals found later by
// importarPonto() come back in the result and are shown from there.
void TFrmImportaPonto::BtnOKClick()
{
    OpcoesPonto o;
    o.ano = EANo->text().trimmed();
    // Takes the two digits in front of the month name: "03 - Março" gives "03".
    o.mes = CBBMes->currentText().left(2);
    const QString tipo = CBBMov->currentText().left(1).trimmed();
    // A blank or missing type becomes a null QChar, because at(0) on an empty string is not
    // allowed. The check below then refuses it.
    o.tipoFolha = tipo.isEmpty() ? QChar() : tipo.at(0);
    o.desconsiderarSaldoPositivo = cbDesconsiderarSaldo->isChecked();
    o.usuario = m_ctx.usuario;
    data::MessageSink& msg = *m_ctx.filtros.mensagens;
    // The year must have exactly four characters and the month two, so "24" is refused rather than
    // completed.
    if (o.ano.size() != 4 || o.mes.size() != 2 || tipo.isEmpty()) {
        msg.show(data::kAttentionTitle, QStringLiteral("Informe o ano, o mês e o tipo de folha."),
                 data::MessageSink::Icon::Warning);
        return;
    }
    ui::runGuarded(
        [&] {
            GProg->setRange(0, std::max(1, m_lista->recordCount()));
            // The callback sets the maximum again from the total it receives, which replaces the
            // estimate made from the record count. It returns true on each call, and events are
            // processed so that the bar moves during the run.
            const ResultadoPonto r = importarPonto(ctx().tx, *m_lista, o, msg, [this](int n, int total) {
                GProg->setMaximum(std::max(1, total));
                GProg->setValue(n);
                QApplication::processEvents();
                return true;
            });
            // A refusal ends the run with its own message, so the list of people without a payroll
            // is not reported in that case.
            if (!r.recusa.isEmpty()) {
                msg.show(data::kAttentionTitle, r.recusa, data::MessageSink::Icon::Warning);
                return;
            }
            // The names or codes are joined into one warning, for example "10, 12"; an empty list
            // shows nothing.
            if (!r.semFolha.isEmpty())
                msg.show(data::kAttentionTitle, kMsgSemFolhaPonto + r.semFolha.join(QStringLiteral(", ")),
                         data::MessageSink::Icon::Warning);
        },
        m_ctx.filtros.errorHandler);
    // Returns the preview to its first row after a run. A refusal reaches this line too, since its
    // return leaves only the lambda; the early return for missing choices does not.
    m_lista->first();
}

} // namespace integration::forms
