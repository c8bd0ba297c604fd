/*
 * Gathers the options for the accounting files and hands them to gerarInfContabilidade(), which
 * does the work and throws when it cannot. The constructor fills the list of bond types from the
 * database, and BTNOKClick() later reads the codes back out of the item texts, so both must agree
 * on the text format. The dialog writes no file itself; it turns widgets into options, shows
 * progress and sorts errors into warnings and unexpected failures.
 */
#include "integration/forms/TFrmInfContabilidade.h"

#include "integration/InfContabilidade.h"
#include "platform/textfile/Record.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace integration::forms {

namespace {

// The mask keeps the slashes in place and accepts only digits or blanks. It does not check the
// calendar, which is left to lerData().
QLineEdit* campoData(QWidget* pai)
{
    auto* e = new QLineEdit(pai);
    e->setInputMask(QStringLiteral("99/99/9999"));
    e->setFixedWidth(100);
    return e;
}

// Gives an invalid QDate for an empty, partial or impossible date: "05/03/2024" is 5 March, while
// "31/02/2024" is invalid. The invalid date is passed on in the options and not reported here.
QDate lerData(const QLineEdit* e)
{
    return QDate::fromString(e->text(), QStringLiteral("dd/MM/yyyy"));
}

} // namespace

// Reads the database while building, so context.tx must point to a usable transaction. The query
// is not wrapped here, so its errors reach whoever creates the dialog.
TFrmInfContabilidade::TFrmInfContabilidade(IntegracaoFormContext context, QWidget* parent)
    : QDialog(parent), m_ctx(std::move(context))
{
    setObjectName(QStringLiteral("FrmInfContabilidade"));
    setWindowTitle(QStringLiteral("Informações para a contabilidade"));
    auto* raiz = new QVBoxLayout(this);

    auto* basicos = new QGroupBox(QStringLiteral("Dados Básicos "), this);
    auto* fb = new QFormLayout(basicos);
    EANo = new QLineEdit(basicos);
    EANo->setMaxLength(4);
    EANo->setFixedWidth(60);
    CBBMes = new QComboBox(basicos);
    CBBMes->addItems(itensMeses());
    // Undoes the automatic selection of January, so that the month has to be chosen on purpose.
    // BTNOKClick() turns this state into an empty month.
    CBBMes->setCurrentIndex(-1);
    DeEmissao = campoData(basicos);
    DEFDecimo = campoData(basicos);
    DeDFComp = campoData(basicos);
    const auto rotulo = [&](const QString& texto, QWidget* campo) {
        auto* l = new QLabel(texto, basicos);
        l->setBuddy(campo);
        fb->addRow(l, campo);
    };
    rotulo(QStringLiteral("A&no"), EANo);
    rotulo(QStringLiteral("&Mês"), CBBMes);
    rotulo(QStringLiteral("Dta. Folha No&rmal"), DeEmissao);
    rotulo(QStringLiteral("Dta. Folha de &Décimo"), DEFDecimo);
    rotulo(QStringLiteral("Dta. Folha &Comp."), DeDFComp);
    raiz->addWidget(basicos);

    auto* vinculos = new QGroupBox(QStringLiteral("Selecione os Vínculos "), this);
    auto* lv = new QVBoxLayout(vinculos);
    CLBVinculo = new QListWidget(vinculos);
    lv->addWidget(CLBVinculo);
    raiz->addWidget(vinculos);
    {
        db::Query q(*m_ctx.tx, QStringLiteral("select CODIGO, NOME from VINCULOS order by CODIGO"));
        q.execute();
        while (q.next()) {
            // Pads the code to two characters so that BTNOKClick() can cut it off by position:
            // code 5 becomes " 5-" plus the name, and left(2).trimmed() gives "5" again. This
            // holds for codes of at most two characters.
            auto* item = new QListWidgetItem(q.value(0).toString().trimmed().rightJustified(2, u' ') + u'-'
                                                 + q.value(1).toString().trimmed(),
                                             CLBVinculo);
            item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
            item->setCheckState(Qt::Unchecked);
        }
    }

    auto* linhaCaminho = new QHBoxLayout;
    auto* lCaminho = new QLabel(QStringLiteral("Camin&ho"), this);
    DECaminho = new QLineEdit(this);
    lCaminho->setBuddy(DECaminho);
    linhaCaminho->addWidget(lCaminho);
    linhaCaminho->addWidget(DECaminho);
    raiz->addLayout(linhaCaminho);

    LProg = new QLabel(QStringLiteral("Progresso"), this);
    GProg = new QProgressBar(this);
    GProg->setValue(0);
    raiz->addWidget(LProg);
    raiz->addWidget(GProg);

    auto* botoes = new QHBoxLayout;
    botoes->addStretch();
    BTNOK = new QPushButton(QStringLiteral("&OK"), this);
    botoes->addWidget(BTNOK);
    raiz->addLayout(botoes);
    connect(BTNOK, &QPushButton::clicked, this, &TFrmInfContabilidade::BTNOKClick);
}

// Expected errors become warnings and fall through to the end, where the button is enabled again.
// Other errors take the last handler, which has to enable the button itself because it may leave
// by throwing.
void TFrmInfContabilidade::BTNOKClick()
{
    integration::OpcoesInfContabilidade o;
    o.ano = EANo->text().trimmed();
    o.mes = CBBMes->currentIndex() >= 0 ? CBBMes->currentText().left(2) : QString();
    o.dataNormal = lerData(DeEmissao);
    o.dataDecimo = lerData(DEFDecimo);
    o.dataComplementar = lerData(DeDFComp);
    for (int i = 0; i < CLBVinculo->count(); ++i)
        if (CLBVinculo->item(i)->checkState() == Qt::Checked)
            o.vinculos << CLBVinculo->item(i)->text().left(2).trimmed();
    o.pasta = DECaminho->text();
    // With a total of 0 the maximum is 1, which avoids the busy animation, and a count beyond the
    // total is held at the maximum. For n = 12 and total = 10 the bar shows 10.
    o.progresso = [this](const QString& texto, int n, int total) {
        GProg->setMaximum(std::max(total, 1));
        GProg->setValue(std::min(n, std::max(total, 1)));
        LProg->setText(texto);
        QCoreApplication::processEvents();
    };
    const auto aviso = [this](const QString& texto) {
        // The message sink is optional; without one the warning is dropped.
        if (m_ctx.env.mensagens)
            m_ctx.env.mensagens->show(data::kAttentionTitle, texto, data::MessageSink::Icon::Warning);
    };
    // The progress callback processes events, so a second click could otherwise start another run
    // inside this one.
    BTNOK->setEnabled(false);
    try {
        integration::gerarInfContabilidade(*m_ctx.tx, o);
    } catch (const integration::InfContabilidadeError& e) {
        aviso(e.message());
    } catch (const textfile::Error& e) {
        aviso(QStringLiteral("Não foi possível gravar os arquivos: %1").arg(QString::fromUtf8(e.what())));
    } catch (...) {
        BTNOK->setEnabled(true);
        // With no handler in the context the exception goes on to the caller, after the button has
        // been restored.
        if (m_ctx.tratarErro)
            m_ctx.tratarErro(std::current_exception());
        else
            throw;
        return;
    }
    BTNOK->setEnabled(true);
}

} // namespace integration::forms
