/*
 * Builds the common part of a payment remittance form and drives one run of it on the GUI thread.
 * The constructor lays out the shared fields, and fecharGrade must follow once the derived form
 * has added its own rows, because the file name and progress widgets have no grid cell until then.
 * conferirComuns collects faults that aceitarCampos then shows. rodar and the two event handlers
 * share m_rodando and m_parar: the progress callback pumps the event queue, so a key press or a
 * close arrives in the middle of the run and is answered through those flags.
 */
#include "bank/forms/TFrmFiltroPagamentoBanco.h"

#include "bank/ContaConvenio.h"
#include "bank/forms/CamposConta.h"
#include "bank/forms/HistoricoRemessa.h"
#include "bank/forms/ParadaExecucao.h"
#include "bank/forms/TFrmResPAg.h"
#include "data/AppErrors.h"
#include "data/TDm.h"
#include "data/reports/EntidadeRelatorio.h"
#include "ui/AjusteTela.h"
#include "ui/CampoData.h"
#include "ui/MessageBoxes.h"
#include "ui/RotulosCampos.h"
#include "ui/TFArvore.h"

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QStyle>

#include <algorithm>

namespace bank::forms {

namespace {
namespace pagamentobanco_impl {

const QString kAnterior
    = QStringLiteral("A competência selecionada é anterior a folha atual. Tem certeza que deseja continuar ?");
// rodar shows this text alone for a general failure, and puts the file error's own message after a
// blank line when there is one.
const QString kErroArquivo
    = QStringLiteral("Erro ao tentar gerar o arquivo tente novamente\rSe o problema persistir contate o suporte");
const QString kTitErro = QStringLiteral("Erro");

} // namespace pagamentobanco_impl
} // namespace

// The file name field takes its object name from nomeCaminho, so each derived form can keep its
// own; the other controls have fixed names.
TFrmFiltroPagamentoBanco::TFrmFiltroPagamentoBanco(ui::FiltroBaseContext context, QWidget* parent,
                                                   const QString& nomeCaminho)
    : ui::TFrmFiltroBase(std::move(context), parent)
{
    // Hides the whole container of CBBORDEM, so whatever else sits in that parent disappears with
    // it.
    CBBORDEM->parentWidget()->hide();
    QWidget* area = areaPropria();
    m_grade = new QGridLayout(area);
    m_grade->setContentsMargins(0, 0, 0, 0);
    // A maximo of 0 sets no limit here and leaves Qt's default length. The name is copied into the
    // object name, so a pointer to a temporary is enough for the call.
    const auto edit = [area](const char* nome, int maximo) {
        auto* e = new QLineEdit(area);
        e->setObjectName(QString::fromLatin1(nome));
        if (maximo > 0)
            e->setMaxLength(maximo);
        return e;
    };
    // The buddy is what makes the letter after "&" in the label move the focus to the field.
    const auto rotulo = [area](const QString& t, QWidget* buddy) {
        auto* l = new QLabel(t, area);
        l->setBuddy(buddy);
        return l;
    };
    DEDataLanc = new ui::CampoData(area);
    DEDataLanc->setObjectName(QStringLiteral("DEDataLanc"));
    DEDataLanc->setMaximumWidth(110);
    BtnSElConta = new QPushButton(area);
    BtnSElConta->setObjectName(QStringLiteral("BtnSElConta"));
    BtnSElConta->setIcon(style()->standardIcon(QStyle::SP_FileDialogContentsView));
    // Named on the button itself: the tips of the fields it fills and the refusals send the clerk to it.
    BtnSElConta->setText(kBotaoContas);
    Eagencia = edit("Eagencia", 0);
    // Each as wide as its whole number with the bank's hyphen: the check digits are seen, not scrolled.
    Eagencia->setFixedWidth(ui::larguraParaDigitos(Eagencia, kTamanhoAgencia + 1));
    aceitarComoOBancoImprime(Eagencia, kTamanhoAgencia);
    Econta = edit("Econta", 0);
    Econta->setFixedWidth(ui::larguraParaDigitos(Econta, kTamanhoConta + 1));
    aceitarComoOBancoImprime(Econta, kTamanhoConta);
    EDescBanco = edit("EDescBanco", 0);
    EDescBanco->setReadOnly(true);
    EcodConv = edit("EcodConv", 12);
    EcodConv->setFixedWidth(ui::larguraParaDigitos(EcodConv, 12));
    Erem = edit("Erem", 4);
    Erem->setMaximumWidth(60);
    caminho = edit(nomeCaminho.toLatin1().constData(), 0);
    BitBtn1 = new QPushButton(QStringLiteral("Pro&curar ..."), area);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    LProg = new QLabel(area);
    LProg->setObjectName(QStringLiteral("LProg"));
    GProg = new QProgressBar(area);
    GProg->setObjectName(QStringLiteral("GProg"));
    GProg->setRange(0, 1);
    GProg->setValue(0);

    m_grade->addWidget(rotulo(QStringLiteral("&Dta. Pagamento"), DEDataLanc), 0, 0);
    m_grade->addWidget(DEDataLanc, 0, 1);
    m_grade->addWidget(BtnSElConta, 0, 2);
    m_grade->addWidget(rotulo(QStringLiteral("Agênc&ia"), Eagencia), 0, 3);
    m_grade->addWidget(Eagencia, 0, 4);
    m_grade->addWidget(rotulo(QStringLiteral("Conta"), Econta), 0, 5);
    m_grade->addWidget(Econta, 0, 6);
    m_grade->addWidget(rotulo(QStringLiteral("Descrição"), EDescBanco), 0, 7);
    m_grade->addWidget(EDescBanco, 0, 8);
    m_grade->addWidget(rotulo(QStringLiteral("Cód.Con&vênio"), EcodConv), 1, 0);
    m_grade->addWidget(EcodConv, 1, 1);
    m_grade->addWidget(rotulo(QStringLiteral("Remes&sa"), Erem), 1, 3);
    m_grade->addWidget(Erem, 1, 4);
    // Column 8 holds the description and takes all the spare width; the number fields keep their
    // size when the form is widened.
    m_grade->setColumnStretch(8, 1);

    // Both hooks get a working default here and can be replaced after construction. The save
    // dialog returns an empty string on cancel, which procurar relies on.
    escolherArquivo = [this](const QString& proposto) { return QFileDialog::getSaveFileName(this, QString(), proposto); };
    mostrarResumo = [](TFrmResPAg& r) { r.exec(); };
}

// Uses two rows, linha and linha + 1: called with 5, the file name goes in row 5 and the progress
// in row 6. Linha must lie below the last row the derived form filled, or the widgets overlap.
void TFrmFiltroPagamentoBanco::fecharGrade(int linha)
{
    auto* salvar = new QLabel(QStringLiteral("Salvar em:"), areaPropria());
    salvar->setBuddy(caminho);
    m_grade->addWidget(salvar, linha, 0);
    m_grade->addWidget(caminho, linha, 1, 1, 7);
    m_grade->addWidget(BitBtn1, linha, 8, Qt::AlignLeft);
    m_grade->addWidget(new QLabel(QStringLiteral("Progresso"), areaPropria()), linha + 1, 0);
    m_grade->addWidget(LProg, linha + 1, 1, 1, 2);
    m_grade->addWidget(GProg, linha + 1, 3, 1, 6);
}

void TFrmFiltroPagamentoBanco::showEvent(QShowEvent* e)
{
    ui::TFrmFiltroBase::showEvent(e);
    // Only the first showing moves the cursor; a form hidden and shown again keeps the focus where
    // the clerk left it.
    if (!m_focado) {
        m_focado = true;
        DEDataLanc->setFocus();
    }
}

// With no registered account for the bank, the fields stay as they are.
void TFrmFiltroPagamentoBanco::iniciarComContaRegistrada(const QString& banco, const QString& varvore,
                                                         const QString& nomeform)
{
    guarded([&] {
        if (const auto conta = contaPagadora(db(), banco))
            preencherComConta(this, varvore, nomeform, *conta);
    });
}

void TFrmFiltroPagamentoBanco::abrirContas(const QString& varvore, const QString& nomeform)
{
    // The picker gets a pointer to this local object, so it must be done with it by the time
    // mostrar returns.
    ui::ReceptorPorNome receptor(this);
    ui::TFArvore::Contexto c;
    c.varvore = varvore;
    c.nomeform = nomeform;
    c.receptor = &receptor;
    c.dm = context().dm;
    c.env = context().env;
    ui::TFArvore::mostrar(c, this);
}

void TFrmFiltroPagamentoBanco::procurar(const QString& proposto)
{
    // An unset hook counts as a cancel, and a cancel keeps the name already in the field.
    const QString nome = escolherArquivo ? escolherArquivo(proposto) : QString();
    if (!nome.isEmpty())
        caminho->setText(nome);
}

void TFrmFiltroPagamentoBanco::erro(const QString& texto)
{
    sink().show(pagamentobanco_impl::kTitErro, texto, data::MessageSink::Icon::Error);
}

// Every check runs whatever the earlier ones gave, so one message can name all the faults. Index 0
// of the month list, or no selection, is refused; the year is tested only for its four characters.
void TFrmFiltroPagamentoBanco::conferirComuns(ui::CamposRecusados& r)
{
    r.conferir(CBMes_ref->currentIndex() > 0, CBMes_ref, QStringLiteral("Mês"));
    r.conferir(EAno->text().trimmed().size() == 4, EAno, QStringLiteral("Ano"));
    r.conferir(!EcodConv->text().trimmed().isEmpty(), EcodConv);
    r.conferir(preencherAgenciaConta(Eagencia, kTamanhoAgencia), Eagencia);
    r.conferir(preencherAgenciaConta(Econta, kTamanhoConta), Econta);
    r.conferir(DEDataLanc->valida(), DEDataLanc);
    r.conferir(!caminho->text().trimmed().isEmpty(), caminho);
}

// The folder is looked at only when no field was refused, so the clerk gets one message at a time.
// With criaPasta set, the folder text stays empty and that check passes.
bool TFrmFiltroPagamentoBanco::aceitarCampos(const ui::CamposRecusados& r, const QString& nota)
{
    if (!r.vazio()) {
        erro(nota.isEmpty() ? r.mensagem() : r.mensagem() + QStringLiteral("\r\r") + nota);
        r.focarPrimeiro();
        return false;
    }
    // A folder that does not exist is said now, before anything is read (unless the form makes it).
    if (const QString pasta = criaPasta ? QString() : recusaPastaArquivo(caminho->text()); !pasta.isEmpty()) {
        erro(pasta);
        caminho->setFocus();
        return false;
    }
    return true;
}

bool TFrmFiltroPagamentoBanco::confirmarCompetencia()
{
    // Year first and a two-character month let plain text comparison follow the calendar: "2024"
    // and "03" give "202403", which sorts before "202404" and so asks. An equal competence passes
    // without a question.
    const QString comp = EAno->text().trimmed() + CBMes_ref->currentText().left(2);
    if (comp >= context().comp_aberta)
        return true;
    ui::MessageBoxQuestion propria(this);
    ui::IQuestion* q = context().question ? context().question : &propria;
    return q->askYesNo(data::kAttentionTitle, pagamentobanco_impl::kAnterior);
}

// Takes e by value: the rename and progress hooks set below replace the caller's on this copy
// only. An empty result means that no remittance was completed, and the reason has been shown or
// the clerk declined.
std::optional<ResultadoRemessa> TFrmFiltroPagamentoBanco::rodar(const FuncaoGeral::DbCtx& c, ExecucaoRemessa e)
{
    using namespace pagamentobanco_impl;
    // A payroll already sent: said before another file is written.
    if (!e.origem.isEmpty() && !confirmarOutraRemessa(*this, c.tx, e.origem))
        return std::nullopt;
    e.renomear = renomear;
    QElapsedTimer relogio;
    relogio.start();
    // Cleared before each run; a stop left over from the previous one would end this run at its
    // first progress call.
    m_parar = false;
    e.progresso = [this, &relogio](qint64 feito, qint64 total) {
        // The first row is drawn at once, then at most one update every 50 ms, so a long payroll
        // isn't slowed by repainting. Feito counts from 0: 0 of 120 shows as "1 de 120".
        if (feito == 0 || relogio.elapsed() >= 50) {
            relogio.restart();
            LProg->setText(QStringLiteral("Funcionário %1 de %2").arg(feito + 1).arg(total));
            // The maximum is kept at 1 or more, since a QProgressBar with range 0 to 0 turns into
            // a busy indicator.
            GProg->setRange(0, int(std::max<qint64>(total, 1)));
            GProg->setValue(int(feito + 1));
            // Lets Escape or a close reach the handlers during the run; the flag they set is read
            // just below, in this same call.
            QApplication::processEvents();
        }
        return !m_parar;
    };
    m_rodando = true;
    // Clears m_rodando on every way out, including the early returns and an exception not caught
    // below. Left true, it would make later keys and closes act as if a run were still going.
    struct Fim
    {
        bool& rodando;
        ~Fim() { rodando = false; }
    } fim{m_rodando};
    ResultadoRemessa r;
    // The two specific handlers must stay ahead of the general one, which would take any type
    // derived from std::exception and lose its message.
    try {
        r = executarRemessa(c, e);
    } catch (const RecusaRemessa& x) {
        aviso(x.mensagem(), data::MessageSink::Icon::Warning);
        return std::nullopt;
    } catch (const textfile::Error& x) {
        erro(kErroArquivo + QStringLiteral("\r\r") + x.message());
        return std::nullopt;
    } catch (const std::exception&) {
        // A statement the database refused has shown its own message already.
        erro(kErroArquivo);
        return std::nullopt;
    }
    // The throttle may have skipped the last rows, so the final count is set here: 120 rows read
    // "Funcionário 120 de 120". With none, the bar stays empty over a range of 0 to 1.
    LProg->setText(QStringLiteral("Funcionário %1 de %1").arg(r.linhas));
    GProg->setRange(0, int(std::max<qint64>(r.linhas, 1)));
    GProg->setValue(int(r.linhas));
    // What an interrupted earlier run left under these names.
    for (const QString& a : std::as_const(r.avisos))
        aviso(a, data::MessageSink::Icon::Warning);
    return r;
}

// The competence comes from the selection s, while the filter captions and account are read from
// the controls as they stand, so this belongs before the clerk can change them.
void TFrmFiltroPagamentoBanco::prepararResumo(TFrmResPAg& resumo, const SelecaoRemessa& s) const
{
    reports::ParametrosPagamento& p = resumo.parametros;
    p.comp = s.filtro.ano + s.filtro.mes;
    p.tipoFolha = CBBTIPOFOLHA->currentText();
    p.filtros = true;
    p.orgao = Lorgao->text();
    p.lotacao = LLotacao->text();
    p.setor = LSetor->text();
    p.fonte = LFonte->text();
    p.depto = LDepto->text();
    p.cargo = LCargo->text();
    p.agContaFopag = agenciaDe(Eagencia) + u'/' + contaDe(Econta);
    resumo.pergunta = context().question;
    // The report reads the remittance's rows again, one at a time, as it lays them out.
    resumo.gerarRelatorio = [this, s](const reports::ParametrosPagamento& pp) {
        // The selection is held by copy, but the form by pointer: the form must outlive the
        // summary, as the database and operator name are fetched from it when the report is made.
        return reports::TRptPagamento::documentoRemessa(db(), context().dm->operatorName(), pp, s);
    };
}

// The base class sees the key only when the stop helper has not taken it.
void TFrmFiltroPagamentoBanco::keyPressEvent(QKeyEvent* e)
{
    // Escape during a run stops it (nothing is written); otherwise it closes the form.
    if (!pararComEscape(e, m_rodando, m_parar))
        ui::TFrmFiltroBase::keyPressEvent(e);
}

// The base handler is skipped when the helper takes the close, so the form isn't torn down while
// rodar is still on the stack.
void TFrmFiltroPagamentoBanco::closeEvent(QCloseEvent* e)
{
    // Closing during a run stops it first.
    if (!pararAoFechar(e, m_rodando, m_parar))
        ui::TFrmFiltroBase::closeEvent(e);
}

} // namespace bank::forms
