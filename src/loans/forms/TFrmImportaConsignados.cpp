/*
 * Lets the operator import a consignment movement file and write the return, margin and payslip
 * files that go with it. The chosen radio button, read through layout, decides which format
 * routine each action calls, and it is remembered in the state file between runs. The handlers
 * take paths and percentages from the fields, delegate the work to functions outside the form, and
 * feed progresso while these run. Messages, questions, the transaction and the current date come
 * from the context, with fallbacks for some of them. Findings and finished imports are shown as
 * documents through mostrarDocumento.
 */
#include "loans/forms/TFrmImportaConsignados.h"

#include "data/TDm.h"
#include "data/reports/UMalaDireta.h"
#include "data/reports/EntidadeRelatorio.h"
#include "loans/IdentificadorContrato.h"
#include "loans/ImportaConsignados.h"
#include "data/reports/TRptErrosSagresPI.h"
#include "loans/MargensBanPara.h"
#include "loans/MargensParceiros.h"
#include "loans/reports/TRptMargensExportacao.h"
#include "loans/RetornoConsignado.h"
#include "loans/ContraChequeConsig.h"
#include "loans/forms/TFrmEditarMotivoConsig.h"
#include "loans/forms/TfrmConsigMotivo.h"
#include "loans/reports/RelatoriosConsignados.h"
#include "platform/report/PreviewDialog.h"

#include <QApplication>
#include <QFileDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSettings>
#include <QVBoxLayout>

namespace loans::forms {

TFrmImportaConsignados::TFrmImportaConsignados(ConsignadosContext context, QWidget* parent)
    : QDialog(parent)
    , m_ctx(std::move(context))
{
    setObjectName(QStringLiteral("FrmImportaConsignados"));
    setWindowTitle(QStringLiteral("Importar informações do Server Consignado"));
    // The caller's string is overwritten with this form's name; a null pointer means nobody wants
    // it.
    if (m_ctx.nomeform)
        *m_ctx.nomeform = QStringLiteral("FRMIMPORTACONSIG");
    auto* raiz = new QVBoxLayout(this);

    auto* arquivo = new QGridLayout;
    auto* lArquivo = new QLabel(QStringLiteral("Caminho do arquivo de &Movimento:"), this);
    feArquivo = new QLineEdit(this);
    feArquivo->setObjectName(QStringLiteral("feArquivo"));
    lArquivo->setBuddy(feArquivo);
    feArquivoBotao = new QPushButton(QStringLiteral("..."), this);
    arquivo->addWidget(lArquivo, 0, 0, 1, 2);
    arquivo->addWidget(feArquivo, 1, 0);
    arquivo->addWidget(feArquivoBotao, 1, 1);
    raiz->addLayout(arquivo);

    auto* meio = new QHBoxLayout;
    auto* grupo = new QGroupBox(QStringLiteral("Layout"), this);
    auto* radios = new QVBoxLayout(grupo);
    RBZetra = new QRadioButton(QStringLiteral("Layout &Zetra"), grupo);
    RBQw = new QRadioButton(QStringLiteral("Layout &Quantum Web"), grupo);
    RBGenp = new QRadioButton(QStringLiteral("&GENP"), grupo);
    RBBanPara = new QRadioButton(QStringLiteral("&Banco do Pará"), grupo);
    for (QRadioButton* r : {RBZetra, RBQw, RBGenp, RBBanPara}) {
        radios->addWidget(r);
        // clicked is emitted for the user's action and not for setChecked, so restoring the saved
        // layout further down does not call atualizarLayout by itself.
        connect(r, &QRadioButton::clicked, this, &TFrmImportaConsignados::atualizarLayout);
    }
    RBZetra->setObjectName(QStringLiteral("RBZetra"));
    RBQw->setObjectName(QStringLiteral("RBQw"));
    RBGenp->setObjectName(QStringLiteral("RBGenp"));
    RBBanPara->setObjectName(QStringLiteral("RBBanPara"));
    meio->addWidget(grupo);
    auto* eventos = new QVBoxLayout;
    auto* lEventos = new QLabel(QStringLiteral("&Eventos do arquivo"), this);
    lbEventos = new QListWidget(this);
    lbEventos->setObjectName(QStringLiteral("lbEventos"));
    lEventos->setBuddy(lbEventos);
    eventos->addWidget(lEventos);
    eventos->addWidget(lbEventos);
    meio->addLayout(eventos, 1);
    raiz->addLayout(meio, 1);

    LProg = new QLabel(QStringLiteral("Progresso:"), this);
    Gprog = new QProgressBar(this);
    Gprog->setValue(0);
    raiz->addWidget(LProg);
    raiz->addWidget(Gprog);

    auto* retorno = new QGridLayout;
    auto* lRetorno = new QLabel(QStringLiteral("Caminho do arquivo de &Retorno:"), this);
    feCaminhoRetorno = new QLineEdit(this);
    feCaminhoRetorno->setObjectName(QStringLiteral("feCaminhoRetorno"));
    lRetorno->setBuddy(feCaminhoRetorno);
    feCaminhoRetornoBotao = new QPushButton(QStringLiteral("..."), this);
    retorno->addWidget(lRetorno, 0, 0, 1, 2);
    retorno->addWidget(feCaminhoRetorno, 1, 0);
    retorno->addWidget(feCaminhoRetornoBotao, 1, 1);
    raiz->addLayout(retorno);

    auto* margens = new QGridLayout;
    auto* lMargem = new QLabel(QStringLiteral("Camin&ho do arquivo de margens:"), this);
    feMargem = new QLineEdit(this);
    feMargem->setObjectName(QStringLiteral("feMargem"));
    lMargem->setBuddy(feMargem);
    feMargemBotao = new QPushButton(QStringLiteral("..."), this);
    auto* lPerc = new QLabel(QStringLiteral("Margem &Consignável (%)"), this);
    // The comma is the decimal sign here; the handlers convert the text before parsing it.
    ceMargem = new QLineEdit(QStringLiteral("30,00"), this);
    ceMargem->setObjectName(QStringLiteral("ceMargem"));
    ceMargem->setMaximumWidth(80);
    lPerc->setBuddy(ceMargem);
    auto* lCartao = new QLabel(QStringLiteral("Bene&fício Cartão (%)"), this);
    ceBeneficioCartao = new QLineEdit(QStringLiteral("10,00"), this);
    ceBeneficioCartao->setObjectName(QStringLiteral("ceBeneficioCartao"));
    ceBeneficioCartao->setMaximumWidth(80);
    lCartao->setBuddy(ceBeneficioCartao);
    margens->addWidget(lMargem, 0, 0, 1, 6);
    margens->addWidget(feMargem, 1, 0, 1, 5);
    margens->addWidget(feMargemBotao, 1, 5);
    margens->addWidget(lPerc, 2, 0);
    margens->addWidget(ceMargem, 2, 1);
    margens->addWidget(lCartao, 2, 2);
    margens->addWidget(ceBeneficioCartao, 2, 3);
    auto* lPasta = new QLabel(QStringLiteral("&Pasta das margens do Banco do Pará:"), this);
    deMargens = new QLineEdit(this);
    deMargens->setObjectName(QStringLiteral("deMargens"));
    lPasta->setBuddy(deMargens);
    deMargensBotao = new QPushButton(QStringLiteral("..."), this);
    margens->addWidget(lPasta, 3, 0, 1, 6);
    margens->addWidget(deMargens, 4, 0, 1, 5);
    margens->addWidget(deMargensBotao, 4, 5);
    margens->setColumnStretch(4, 1);
    raiz->addLayout(margens);

    auto* contracheque = new QGridLayout;
    auto* lContracheque = new QLabel(QStringLiteral("Arquivo dos c&ontracheques:"), this);
    JvFilenameEdit1 = new QLineEdit(this);
    JvFilenameEdit1->setObjectName(QStringLiteral("JvFilenameEdit1"));
    lContracheque->setBuddy(JvFilenameEdit1);
    JvFilenameEdit1Botao = new QPushButton(QStringLiteral("..."), this);
    contracheque->addWidget(lContracheque, 0, 0, 1, 2);
    contracheque->addWidget(JvFilenameEdit1, 1, 0);
    contracheque->addWidget(JvFilenameEdit1Botao, 1, 1);
    raiz->addLayout(contracheque);

    auto* botoes = new QHBoxLayout;
    BtnImportarDados = new QPushButton(QStringLiteral("&Importar Movimento"), this);
    BtnGerarRetorno = new QPushButton(QStringLiteral("Gerar Re&torno"), this);
    TBXButton2 = new QPushButton(QStringLiteral("Gerar M&argens"), this);
    TBXButton2->setObjectName(QStringLiteral("TBXButton2"));
    Button2 = new QPushButton(QStringLiteral("Movimento para Teste"), this);
    // The hidden buttons are still created and connected, so their handlers run as soon as one of
    // them is made visible or clicked from code.
    Button2->setVisible(false);
    Button4 = new QPushButton(QStringLiteral("Atualizar identificador"), this);
    Button4->setVisible(false);
    Button1 = new QPushButton(QStringLiteral("ibq"), this);
    Button1->setVisible(false);
    bsSkinButton1 = new QPushButton(QStringLiteral("Gerar C.Cheq&ue"), this);
    bsSkinButton1->setObjectName(QStringLiteral("bsSkinButton1"));
    BtnSair = new QPushButton(QStringLiteral("&Sair"), this);
    botoes->addWidget(BtnImportarDados);
    botoes->addWidget(BtnGerarRetorno);
    botoes->addWidget(TBXButton2);
    botoes->addWidget(Button2);
    botoes->addWidget(Button4);
    botoes->addWidget(Button1);
    botoes->addWidget(bsSkinButton1);
    botoes->addStretch(1);
    botoes->addWidget(BtnSair);
    raiz->addLayout(botoes);
    resize(640, 480);

    connect(BtnImportarDados, &QPushButton::clicked, this, &TFrmImportaConsignados::BtnImportarDadosClick);
    connect(BtnGerarRetorno, &QPushButton::clicked, this, &TFrmImportaConsignados::BtnGerarRetornoClick);
    connect(TBXButton2, &QPushButton::clicked, this, &TFrmImportaConsignados::TBXButton2Click);
    connect(Button2, &QPushButton::clicked, this, &TFrmImportaConsignados::Button2Click);
    connect(Button4, &QPushButton::clicked, this, &TFrmImportaConsignados::Button4Click);
    connect(Button1, &QPushButton::clicked, this, &TFrmImportaConsignados::Button1Click);
    connect(bsSkinButton1, &QPushButton::clicked, this, &TFrmImportaConsignados::bsSkinButton1Click);
    connect(BtnSair, &QPushButton::clicked, this, &QDialog::reject);
    // The file dialogs sit in replaceable members, and the browse buttons look them up at click
    // time. They are called without a test for emptiness, so a replacement must be a real
    // callable.
    escolherMovimento = [this] {
        return QFileDialog::getOpenFileName(this, QStringLiteral("Arquivo de movimento"), feArquivo->text());
    };
    escolherIdentificadores = [this] {
        return QFileDialog::getOpenFileName(this, QStringLiteral("Arquivo de identificadores"), feArquivo->text());
    };
    escolherRetorno = [this] {
        return QFileDialog::getSaveFileName(this, QStringLiteral("Arquivo de retorno"), feCaminhoRetorno->text());
    };
    escolherMargem = [this] {
        return QFileDialog::getSaveFileName(this, QStringLiteral("Arquivo de margens"), feMargem->text());
    };
    escolherPastaMargens = [this] {
        return QFileDialog::getExistingDirectory(this, QStringLiteral("Pasta das margens"), deMargens->text());
    };
    escolherContraCheque = [this] {
        return QFileDialog::getSaveFileName(this, QStringLiteral("Arquivo dos contracheques"), JvFilenameEdit1->text());
    };
    // An empty name means the dialog was cancelled, and the path already in the field stays. The
    // other browse buttons follow the same rule.
    connect(JvFilenameEdit1Botao, &QPushButton::clicked, this, [this] {
        const QString s = escolherContraCheque();
        if (!s.isEmpty())
            JvFilenameEdit1->setText(s);
    });
    connect(deMargensBotao, &QPushButton::clicked, this, [this] {
        const QString s = escolherPastaMargens();
        if (!s.isEmpty())
            deMargens->setText(s);
    });
    connect(feMargemBotao, &QPushButton::clicked, this, [this] {
        const QString s = escolherMargem();
        if (!s.isEmpty())
            feMargem->setText(s);
    });
    connect(feArquivoBotao, &QPushButton::clicked, this, [this] {
        const QString s = escolherMovimento();
        if (!s.isEmpty())
            feArquivo->setText(s);
    });
    connect(feCaminhoRetornoBotao, &QPushButton::clicked, this, [this] {
        const QString s = escolherRetorno();
        if (!s.isEmpty())
            feCaminhoRetorno->setText(s);
    });
    // exec blocks until the preview is closed, so the document passed by reference must live only
    // for the length of this call.
    mostrarDocumento = [this](const report::Document& d) {
        report::PreviewDialog preview(d, this);
        preview.exec();
    };

    // The layout chosen in an earlier run.
    if (!m_ctx.arquivoEstado.isEmpty()) {
        QSettings estado(m_ctx.arquivoEstado, QSettings::IniFormat);
        const QString escolhido = estado.value(QStringLiteral("FrmImportaConsignados/Layout")).toString();
        // The stored value is the object name of a radio button, so renaming a button loses the
        // saved choice. A name that matches none leaves all four unchecked and layout answers
        // Nenhum.
        for (QRadioButton* r : {RBZetra, RBQw, RBGenp, RBBanPara})
            if (r->objectName() == escolhido)
                r->setChecked(true);
    }
    // Needed even when nothing was restored, to give the buttons their first enabled state.
    atualizarLayout();
}

// Turns the radio buttons into the layout value the import and export functions take. Nenhum
// stands for no choice, which is possible until the first click.
LayoutMovimento TFrmImportaConsignados::layout() const
{
    if (RBZetra->isChecked())
        return LayoutMovimento::Zetra;
    if (RBQw->isChecked())
        return LayoutMovimento::QuantumWeb;
    if (RBGenp->isChecked())
        return LayoutMovimento::Genp;
    if (RBBanPara->isChecked())
        return LayoutMovimento::BancoPara;
    return LayoutMovimento::Nenhum;
}

void TFrmImportaConsignados::atualizarLayout()
{
    // The Banco do Pará answer is not written from this button.
    BtnGerarRetorno->setEnabled(!RBBanPara->isChecked());
    // Margins need a layout, since TBXButton2Click has no branch for Nenhum.
    TBXButton2->setEnabled(layout() != LayoutMovimento::Nenhum);
    salvarLayout();
}

// Generates the margin file of the chosen layout for the working competence. Both percentages are
// checked before anything is read from the database, even for the layouts that use only the
// margin.
void TFrmImportaConsignados::TBXButton2Click()
{
    // Reads a number written with dots for thousands and a comma for decimals. The dots must go
    // first: 30,00 becomes 30.00, while the reverse order would turn it into 3000.
    const auto percentual = [](const QLineEdit* e) {
        return sys::Currency::parse(e->text().trimmed().replace(u'.', QString()).replace(u',', u'.'));
    };
    const std::optional<sys::Currency> margem = percentual(ceMargem);
    const std::optional<sys::Currency> cartao = percentual(ceBeneficioCartao);
    const sys::Currency cem = sys::Currency::fromUnits(100);
    // Both limits are accepted, so 0 and 100 pass and 100,01 is refused, as is text that does not
    // parse.
    if (!margem || !cartao || *margem < sys::Currency() || *cartao < sys::Currency() || *margem > cem || *cartao > cem) {
        mensagens().show(data::kAttentionTitle, kMsgPercentualMargem, data::MessageSink::Icon::Warning);
        return;
    }
    const LayoutMovimento l = layout();
    try {
        const QString comp = competenciaTrabalho(tx());
        if (l == LayoutMovimento::Zetra || l == LayoutMovimento::QuantumWeb) {
            gerarMargensZetraQw(tx(), l, comp, *margem, *cartao, feMargem->text().trimmed(), [this](qint64 n) {
                // Reports at records 1, 201, 401 and so on. No total is known at this point, so n
                // is passed as both value and maximum and the bar stays full while the text
                // counts.
                if (n % 200 == 1)
                    progresso(QStringLiteral("Registro %1").arg(n), n, n);
            });
            progresso(QStringLiteral("Arquivo de margens gerado."), 1, 1);
        } else if (l == LayoutMovimento::Genp) {
            // The context can supply the date, which makes a run repeatable; otherwise the system
            // date is used.
            const QDate hoje = m_ctx.hoje ? m_ctx.hoje() : QDate::currentDate();
            const ResultadoGenp r = gerarMargensGenp(tx(), comp, *margem, feMargem->text().trimmed(), hoje, mensagens(),
                                                     [this](qint64 n) {
                                                         if (n % 200 == 1)
                                                             progresso(QStringLiteral("Registro %1").arg(n), n, n);
                                                     });
            // arg replaces both places marked %1, so 350 details give "Registro 350 de 350".
            progresso(QStringLiteral("Registro %1 de %1").arg(r.detalhes), 1, 1);
        } else if (l == LayoutMovimento::BancoPara) {
            // Runs inside this try, so refusals and file errors raised there are reported by the
            // handlers below.
            GerarMargensBANPARA(comp, *margem);
        }
    } catch (const RecusaMargens& x) {
        mensagens().show(data::kAttentionTitle, x.mensagem(), data::MessageSink::Icon::Warning);
    } catch (const textfile::Error& x) {
        mensagens().show(QStringLiteral("Erro"), x.message(), data::MessageSink::Icon::Error);
    } catch (const UMalaDireta::ErroCSV&) {
        // The CSV export has told the operator and removed its file.
    }
}

// Validates the employees first and generates only when there is nothing to object to: a false
// answer shows the findings collected in m_erros and ends the run before any margin is written.
// Otherwise it generates the margins into the folder in deMargens and shows them as a list. The
// competence is year then month, so 202403 is split into 2024 and 03.
void TFrmImportaConsignados::GerarMargensBANPARA(const QString& competencia, sys::Currency percentual)
{
    // The findings of this run only (an earlier run's are not reported again).
    if (!validaServidores(tx(), competencia.left(4), competencia.mid(4, 2), m_erros, [this](qint64 n, qint64 total) {
            if (n == 1 || n == total || n % 200 == 0)
                progresso(QStringLiteral("Status : Analisando dados dos Funcionários: %1 de %2").arg(n).arg(total), n, total);
        })) {
        mostrarDocumento(data::reports::TRptErrosSagresPI::documento(ctx(), m_erros, kTituloCriticasMargens));
        return;
    }
    const ResultadoBanPara r = gerarMargensBanPara(tx(), competencia, percentual, deMargens->text());
    const QString entidade = db::scalar(tx(), QStringLiteral("SELECT RAZAO_SOCIAL FROM ENTIDADE WHERE ENT_PADRAO = 'S'"))
                                 .toString()
                                 .trimmed();
    // Compared after trimming, because padding around the value would make the test fail. Any
    // other text, or an empty one, gives false.
    const bool numerado = db::scalar(tx(), QStringLiteral("SELECT FIRST 1 REL_ORG_UO_FON_SET FROM PARAMS_SYSTEM")).toString().trimmed()
                          == u"1";
    mostrarDocumento(reports::TRptMargensExportacao::documento(entidade, numerado, r.margens));
}

// Parses the margin the same way as TBXButton2Click and generates from it. A false answer from the
// generator means findings were left in m_erros, and these are shown in the same report the Banco
// do Pará run uses.
void TFrmImportaConsignados::GerarMargensGEMP()
{
    const std::optional<sys::Currency> margem
        = sys::Currency::parse(ceMargem->text().trimmed().replace(u'.', QString()).replace(u',', u'.'));
    if (!margem) {
        mensagens().show(data::kAttentionTitle, kMsgPercentualMargem, data::MessageSink::Icon::Warning);
        return;
    }
    try {
        if (!gerarMargensGemp(tx(), competenciaTrabalho(tx()), *margem, feMargem->text(), m_erros, mensagens()))
            mostrarDocumento(data::reports::TRptErrosSagresPI::documento(ctx(), m_erros, kTituloCriticasMargens));
    } catch (const RecusaMargens& x) {
        mensagens().show(data::kAttentionTitle, x.mensagem(), data::MessageSink::Icon::Warning);
    } catch (const UMalaDireta::ErroCSV&) {
        // The CSV export has told the operator and removed its file.
    }
}

// Stores the checked button's object name, the form in which the constructor looks it up. With no
// state file configured nothing is kept, and with no button checked the stored value is left
// alone.
void TFrmImportaConsignados::salvarLayout()
{
    if (m_ctx.arquivoEstado.isEmpty())
        return;
    QSettings estado(m_ctx.arquivoEstado, QSettings::IniFormat);
    for (QRadioButton* r : {RBZetra, RBQw, RBGenp, RBBanPara})
        if (r->isChecked())
            estado.setValue(QStringLiteral("FrmImportaConsignados/Layout"), r->objectName());
}

// Gives the context's sink, or a message box one when none was supplied. The fallback is static so
// that the returned reference stays valid after the call.
data::MessageSink& TFrmImportaConsignados::mensagens()
{
    static ui::MessageBoxSink caixas;
    return m_ctx.mensagens ? *m_ctx.mensagens : caixas;
}

// Same fallback scheme as mensagens, for yes and no questions.
ui::IQuestion& TFrmImportaConsignados::pergunta()
{
    static ui::MessageBoxQuestion caixa;
    return m_ctx.pergunta ? *m_ctx.pergunta : caixa;
}

// An explicit transaction wins over the data module's own. At least one of the two pointers must
// be set, because dm is dereferenced when tx is null.
db::Transaction& TFrmImportaConsignados::tx() { return m_ctx.tx ? *m_ctx.tx : m_ctx.dm->VADIravid; }

// Bundles the same transaction that tx gives, so work done through either belongs together.
FuncaoGeral::DbCtx TFrmImportaConsignados::ctx() { return FuncaoGeral::DbCtx{tx(), m_ctx.env, m_ctx.dm}; }

// Shows a text and moves the bar. The total is raised to at least 1 and n is cut to it: n = 5 with
// total = 0 gives a maximum of 1 and a value of 1, where a maximum of 0 would show the busy
// animation.
void TFrmImportaConsignados::progresso(const QString& texto, qint64 n, qint64 total)
{
    LProg->setText(texto);
    Gprog->setMaximum(int(std::max<qint64>(total, 1)));
    Gprog->setValue(int(std::min<qint64>(n, std::max<qint64>(total, 1))));
    // The run occupies the event loop, so without this call the window would not repaint until the
    // end.
    QApplication::processEvents();
}

// The true asks importarMovimento to write to the payroll as well.
void TFrmImportaConsignados::BtnImportarDadosClick() { importar(layout(), true); }

void TFrmImportaConsignados::Button2Click() { movimentoGenpp(); }

// Updates contract identifiers from a file the operator picks. Cancelling the dialog or having no
// working competence ends it before the file is opened.
void TFrmImportaConsignados::Button4Click()
{
    ui::runGuarded(
        [&] {
            const QString caminho = escolherIdentificadores();
            if (caminho.isEmpty())
                return;
            const QString competencia = competenciaTrabalho(tx());
            if (competencia.isEmpty()) {
                mensagens().show(data::kAttentionTitle, kMsgSemFolhaNormal, data::MessageSink::Icon::Warning);
                return;
            }
            // The second argument caps the size of the file that will be read.
            textfile::Reader arquivo(caminho, kMaxBytesMovimentoConsig);
            const ResultadoIdentificadores r = atualizarIdentificadores(tx(), arquivo, competencia);
            // The line count is shown whether or not the file had invalid lines; the warning below
            // comes in addition to it.
            LProg->setText(QString::number(r.linhas));
            if (!r.erros.isEmpty())
                mensagens().show(data::kAttentionTitle,
                                 QStringLiteral("O arquivo tem linhas inválidas; nenhum identificador foi gravado.\r")
                                     + r.erros.text(),
                                 data::MessageSink::Icon::Warning);
        },
        m_ctx.errorHandler);
}

void TFrmImportaConsignados::Button1Click()
{
    ui::runGuarded(
        [&] {
            // The dialog works on this form's transaction and message sink, and blocks the form
            // until it is closed.
            TfrmConsigMotivo motivos(tx(), mensagens(), this);
            motivos.exec();
        },
        m_ctx.errorHandler);
}

// Writes the payslip file and answers true only when it was generated. An empty path is refused
// before any work starts.
bool TFrmImportaConsignados::bsSkinButton1Click()
{
    const QString arquivo = JvFilenameEdit1->text().trimmed();
    if (arquivo.isEmpty()) {
        mensagens().show(data::kAttentionTitle, QStringLiteral("Informe o diretório."), data::MessageSink::Icon::Warning);
        return false;
    }
    // Set inside the guarded lambda and returned outside it, so a run that stops on an exception
    // still answers false.
    bool gerado = false;
    ui::runGuarded(
        [&] {
            // File errors are caught here to show their own text; other exceptions go on to
            // runGuarded. The return below leaves only the lambda, not the method.
            try {
                gerarContraChequeConsig(tx(), arquivo, [this](qint64 n, qint64 total) {
                    if (n == 1 || n == total || n % 100 == 0)
                        progresso(QStringLiteral("Registro Servidores %1 de %2").arg(n).arg(total), n, total);
                });
            } catch (const textfile::Error& x) {
                mensagens().show(QStringLiteral("Erro"), x.message(), data::MessageSink::Icon::Error);
                return;
            }
            // Reached only after the generator has returned without throwing.
            gerado = true;
            mensagens().show(data::kAppTitle, QStringLiteral("Operação Completada com Sucesso."),
                             data::MessageSink::Icon::Information);
        },
        m_ctx.errorHandler);
    return gerado;
}

// Imports with a fixed layout, whatever radio button is checked, and with the payroll writing
// switched off.
void TFrmImportaConsignados::movimentoGenpp() { importar(LayoutMovimento::GenpAntigo, false); }

// Common path of both import commands. It reads and imports the movement file, lists the file's
// events, and then shows one of two reports according to how the import ended: the inconsistencies
// found, or the instalments imported.
void TFrmImportaConsignados::importar(LayoutMovimento escolhido, bool gravarFolha)
{
    ui::runGuarded(
        [&] {
            // The results of an earlier import are dropped first, so a run that fails midway does
            // not leave old events on the screen.
            m_leitura = {};
            lbEventos->clear();
            OpcoesImportacao o;
            o.usuario = m_ctx.usuario;
            o.hoje = m_ctx.hoje ? m_ctx.hoje() : QDate::currentDate();
            o.gravarFolha = gravarFolha;
            o.progresso = [this](int n, int total) {
                progresso(QStringLiteral("Progresso: Importando dados , registro %1 de %2").arg(n).arg(total), n, total);
                return true;
            };
            PassosImportacao passos;
            // importarMovimento asks its questions through this callback, so they go to the
            // context's question object where one is set.
            passos.perguntar = [this](const QString& texto) { return pergunta().askYesNo(data::kAttentionTitle, texto); };
            passos.progressoLeitura = [this](qint64 n, qint64 total) {
                progresso(QStringLiteral("Progresso: Verificando estrutura do arquivo %1 de %2").arg(n).arg(total), n, total);
            };
            ResultadoImportacao r = importarMovimento(ctx(), escolhido, feArquivo->text().trimmed(), o, passos, mensagens());
            // Only leitura is moved out of r; fim is still read below. The reading is kept, and
            // its events listed, for every ending the call returns, even those without a report.
            m_leitura = std::move(r.leitura);
            for (const EventoArquivo& e : m_leitura.eventos)
                lbEventos->addItem(itemEvento(e));
            // The other endings have no document to show.
            if (r.fim != ResultadoImportacao::Fim::Inconsistente && r.fim != ResultadoImportacao::Fim::Importado)
                return;
            const data::EntidadeEmUso entidade = data::entidadeEmUso(ctx());
            reports::CabecalhoConsig cab{entidade.razaoSocial, entidade.linhaEndereco(), {}};
            if (r.fim == ResultadoImportacao::Fim::Inconsistente) {
                mostrarDocumento(reports::TRptInconsistenciaConsig::documento(cab, m_leitura.parcelas, m_leitura.eventos));
                return;
            }
            // Sorting works on a copy, so m_leitura keeps the order in which the import delivered
            // the instalments.
            std::vector<ParcelaConsignada> ordenadas = m_leitura.parcelas;
            ordenarParaRelatorio(ordenadas);
            mostrarDocumento(reports::TRptImportacaoConsig::documento(cab, ordenadas));
        },
        m_ctx.errorHandler);
}

// Writes the answer to the bank from the movement file and the return path, both trimmed. The
// layout and date are passed along, and progress goes straight through to progresso.
// atualizarLayout disables this button while Banco do Pará is checked.
void TFrmImportaConsignados::BtnGerarRetornoClick()
{
    ui::runGuarded(
        [&] {
            gerarRetorno(ctx(), layout(), feArquivo->text().trimmed(), feCaminhoRetorno->text().trimmed(),
                         m_ctx.hoje ? m_ctx.hoje() : QDate::currentDate(), mensagens(),
                         [this](const QString& t, qint64 n, qint64 total) { progresso(t, n, total); });
        },
        m_ctx.errorHandler);
}

// Writes the Banco do Pará answer for the working competence, and returns what the generator
// reports. It answers false when no destination is given or the run stops on an exception.
bool TFrmImportaConsignados::GerarRetornoBANPARA()
{
    bool gerado = false;
    ui::runGuarded(
        [&] {
            const QString destino = feCaminhoRetorno->text().trimmed();
            if (destino.isEmpty()) {
                mensagens().show(data::kAttentionTitle, kMsgInformeRetorno, data::MessageSink::Icon::Warning);
                return;
            }
            const QString competencia = competenciaTrabalho(tx());
            PassosBanPara passos;
            passos.perguntar = [this](const QString& t) { return pergunta().askYesNo(data::kAttentionTitle, t); };
            // The competence is captured by value, so the callback carries its own copy. The
            // editor needs both the data module and the gate; without either of them this step
            // does nothing and the run goes on.
            passos.editarMotivos = [this, competencia] {
                if (!m_ctx.dm || !m_ctx.gate)
                    return;
                TFrmEditarMotivoConsig editor(
                    *m_ctx.dm, ui::RegisterFormContext::fromDm(*m_ctx.dm, *m_ctx.gate, QStringLiteral("T236730")), this);
                // The competence is loaded before exec, which blocks until the operator closes the
                // editor, so generation resumes only afterwards.
                editor.abrir(competencia);
                editor.exec();
            };
            // This callback brings a text and no counts, so only the label changes and the bar
            // keeps its position.
            passos.progresso = [this](const QString& t) {
                LProg->setText(t);
                QApplication::processEvents();
            };
            gerado = gerarRetornoBanPara(tx(), competencia, destino, passos);
        },
        m_ctx.errorHandler);
    return gerado;
}

} // namespace loans::forms
