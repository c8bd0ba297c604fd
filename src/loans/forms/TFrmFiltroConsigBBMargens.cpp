/*
 * Builds the filter form that produces the bank's margin file and runs that job when OK is
 * pressed. The constructor adds the header fields, the destination path and a progress bar to the
 * base filter. On OK, camposValidos gates the run, cabecalho copies the fields into a header, the
 * entity is read into it, and gerarMargensBB writes the file while reporting progress. The flag
 * m_rodando spans the run, because the progress callback processes window events and a second OK
 * could arrive meanwhile. Failures come back as exceptions and are turned into messages.
 */
#include "loans/forms/TFrmFiltroConsigBBMargens.h"

#include "data/AppErrors.h"
#include "data/MessageSink.h"
#include "ui/CampoData.h"

#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>

#include <algorithm>

namespace loans::forms {

namespace {
namespace consigbbmargens_impl {

const QString kPreencha = QStringLiteral("Preencha todos os Campos Corretamente");
const QString kErroArquivo
    = QStringLiteral("Erro ao tentar gerar o arquivo tente novamente\rSe o problema persistir contate o suporte");

// Makes a line edit that turns typed text into capitals as it is entered. A maximo of 0 leaves the
// widget's own length limit in place, as for Erem and ECodMov.
QLineEdit* edit(QWidget* pai, const char* nome, int maximo)
{
    auto* e = new QLineEdit(pai);
    e->setObjectName(QString::fromLatin1(nome));
    if (maximo > 0)
        e->setMaxLength(maximo);
    // textEdited fires for the user's changes and not for setText, so the rewrite inside does not
    // trigger itself. setText moves the cursor to the end, hence the saved position: typing b
    // between A and C leaves the cursor at 2 once the text is ABC.
    QObject::connect(e, &QLineEdit::textEdited, e, [e](const QString& t) {
        if (t != t.toUpper()) {
            const int pos = e->cursorPosition();
            e->setText(t.toUpper());
            e->setCursorPosition(pos);
        }
    });
    return e;
}

} // namespace consigbbmargens_impl
} // namespace

TFrmFiltroConsigBBMargens::TFrmFiltroConsigBBMargens(ui::FiltroBaseContext context, QWidget* parent)
    : ui::TFrmFiltroBase(std::move(context), parent)
{
    setObjectName(QStringLiteral("FrmFiltroConsigBBMargens"));
    setWindowTitle(QStringLiteral("Geração do arquivo de margens de consignação do BB"));
    CBBORDEM->parentWidget()->hide();
    montarControles();
    escolherArquivo = [this](const QString& proposto) { return QFileDialog::getSaveFileName(this, QString(), proposto); };
}

void TFrmFiltroConsigBBMargens::montarControles()
{
    using namespace consigbbmargens_impl;
    QWidget* area = areaPropria();
    auto* v = new QGridLayout(area);
    v->setContentsMargins(0, 0, 0, 0);
    auto* grupo = new QGroupBox(QStringLiteral(" Dados da geração "), area);
    auto* g = new QGridLayout(grupo);
    // The buddy lets the letter after the ampersand in the label move the focus to the field.
    const auto rotulo = [grupo](const QString& t, QWidget* buddy) {
        auto* l = new QLabel(t, grupo);
        l->setBuddy(buddy);
        return l;
    };
    DEDataLanc = new ui::CampoData(grupo);
    DEDataLanc->setObjectName(QStringLiteral("DEDataLanc"));
    DEDataLanc->setMaximumWidth(110);
    Erem = edit(grupo, "Erem", 0);
    Erem->setText(QStringLiteral("01"));
    Erem->setMaximumWidth(50);
    EcodConv = edit(grupo, "EcodConv", 9);
    EcodConv->setMaximumWidth(100);
    // The account picker of the original form has no action: the button is not offered.
    Eagencia = edit(grupo, "Eagencia", 5);
    Eagencia->setMaximumWidth(70);
    Econta = edit(grupo, "Econta", 12);
    Econta->setMaximumWidth(120);
    ECodMov = edit(grupo, "ECodMov", 0);
    // The field is hidden but cabecalho still reads it, so this preset reaches the header.
    ECodMov->setText(QStringLiteral("0126"));
    ECodMov->hide();
    g->addWidget(rotulo(QStringLiteral("&Dta. Pagamento"), DEDataLanc), 0, 0);
    g->addWidget(DEDataLanc, 0, 1);
    g->addWidget(rotulo(QStringLiteral("Remes&sa"), Erem), 0, 2);
    g->addWidget(Erem, 0, 3);
    g->addWidget(rotulo(QStringLiteral("Cód.Con&vênio"), EcodConv), 0, 4);
    g->addWidget(EcodConv, 0, 5);
    g->addWidget(rotulo(QStringLiteral("Agênc&ia"), Eagencia), 1, 0);
    g->addWidget(Eagencia, 1, 1);
    g->addWidget(rotulo(QStringLiteral("Co&nta"), Econta), 1, 2);
    g->addWidget(Econta, 1, 3, 1, 2);
    g->addWidget(ECodMov, 1, 5);
    g->setColumnStretch(6, 1);

    ECaminho = new QLineEdit(area);
    ECaminho->setObjectName(QStringLiteral("ECaminho"));
    BtnCaminho = new QPushButton(QStringLiteral("Pro&curar ..."), area);
    BtnCaminho->setObjectName(QStringLiteral("BtnCaminho"));
    LProg = new QLabel(QStringLiteral("Progresso"), area);
    LProg->setObjectName(QStringLiteral("LProg"));
    GProg = new QProgressBar(area);
    GProg->setObjectName(QStringLiteral("GProg"));
    // Value 0 in a range of 0 to 1 draws an empty bar; a range of 0 to 0 would show the busy
    // animation.
    GProg->setRange(0, 1);
    GProg->setValue(0);
    auto* salvar = new QLabel(QStringLiteral("Salvar em:"), area);
    salvar->setBuddy(ECaminho);
    v->addWidget(grupo, 0, 0, 1, 3);
    v->addWidget(salvar, 1, 0);
    v->addWidget(ECaminho, 1, 1);
    v->addWidget(BtnCaminho, 1, 2);
    v->addWidget(LProg, 2, 0);
    v->addWidget(GProg, 2, 1, 1, 2);
    connect(BtnCaminho, &QPushButton::clicked, this, [this] {
        // With no picker set the name is empty, just as for a cancelled dialog, and a path already
        // typed stays.
        const QString nome = escolherArquivo ? escolherArquivo(QStringLiteral("MARGENSBB.TXT")) : QString();
        if (!nome.isEmpty())
            ECaminho->setText(nome);
    });
}

// The result is not complete yet: BTNOKClick passes it to lerEntidadeMargensBB before the file is
// generated.
CabecalhoMargensBB TFrmFiltroConsigBBMargens::cabecalho() const
{
    CabecalhoMargensBB h;
    h.convenio = EcodConv->text();
    h.codigoMovimento = ECodMov->text();
    h.agencia = Eagencia->text();
    h.conta = Econta->text();
    h.geracao = geracao;
    return h;
}

// Index 0 of the month list counts as no month chosen. Agency and account must fill their fields,
// 5 and 12 characters with blanks counted, so 1234 is refused as an agency and 01234 passes; the
// other texts are measured after trimming.
bool TFrmFiltroConsigBBMargens::camposValidos() const
{
    // The file name joins the checks: no file can be written without one.
    return CBMes_ref->currentIndex() > 0 && EAno->text().trimmed().size() == 4 && !EcodConv->text().trimmed().isEmpty()
           && !Erem->text().trimmed().isEmpty() && Eagencia->text().size() == 5 && Econta->text().size() == 12
           && !ECaminho->text().trimmed().isEmpty();
}

void TFrmFiltroConsigBBMargens::erro(const QString& texto)
{
    sink().show(QStringLiteral("Erro"), texto, data::MessageSink::Icon::Error);
}

void TFrmFiltroConsigBBMargens::BTNOKClick()
{
    using namespace consigbbmargens_impl;
    if (m_rodando)
        return;
    ui::TFrmFiltroBase::BTNOKClick();
    if (!camposValidos()) {
        erro(kPreencha);
        return;
    }
    SelecaoMargensBB s;
    s.filtro = escolhas();
    FuncaoGeral::DbCtx c = db();
    CabecalhoMargensBB h = cabecalho();
    QElapsedTimer relogio;
    relogio.start();
    // Repaints for the first and last employee and otherwise at most once every 50 ms, so that a
    // long run does not spend its time on the window. The timer is captured by reference and must
    // outlive the gerarMargensBB call.
    const auto progresso = [this, &relogio](qint64 feito, qint64 total) {
        if (feito <= 1 || feito == total || relogio.elapsed() >= 50) {
            relogio.restart();
            LProg->setText(QStringLiteral("Funcionário %1 de %2").arg(feito).arg(total));
            GProg->setRange(0, int(std::max<qint64>(total, 1)));
            GProg->setValue(int(feito));
            QApplication::processEvents();
        }
        return true;
    };
    m_rodando = true;
    // Clears the flag on every way out of the method, exceptions included; without it one failed
    // run would leave OK dead.
    struct Fim
    {
        TFrmFiltroConsigBBMargens* f;
        ~Fim() { f->m_rodando = false; }
    } fim{this};
    try {
        lerEntidadeMargensBB(c.tx, h);
        gerarMargensBB(c, s, h, ECaminho->text().trimmed(), progresso, renomear);
    } catch (const data::FiltroBaseErro& x) {
        // The specific exception types come before std::exception, which would otherwise take
        // those derived from it and lose their own text.
        aviso(x.message());
    } catch (const RecusaMargensBB& x) {
        // Only the negative-margin refusal is shown as an error; the other refusals are plain
        // information.
        if (x.mensagem() == kMsgMargensNegativo)
            erro(x.mensagem());
        else
            aviso(x.mensagem(), data::MessageSink::Icon::Information);
    } catch (const textfile::Error& x) {
        erro(kErroArquivo + QStringLiteral("\r\r") + x.message());
    } catch (const std::exception&) {
        erro(kErroArquivo);
    }
}

} // namespace loans::forms
