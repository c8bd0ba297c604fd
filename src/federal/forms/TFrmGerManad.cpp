/*
 * Collects the data of a MANAD payroll file in one dialog and has gerarManad write it. The
 * constructor lays out the controls and wires three buttons; parametros copies the controls into
 * one structure, which serves both the run and the in-memory list of accountants. A run goes from
 * that copy through validarManad to gerarManad, inside the click handler, with a callback that
 * moves the bar and keeps the window painted. Outcomes are told through aviso and the dialog stays
 * open, so the operator can correct a field and try again.
 */
#include "federal/forms/TFrmGerManad.h"

#include "ui/CampoData.h"
#include "ui/MessageBoxes.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTabWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace federal::forms {

namespace frm_ger_manad_detail {

enum class Caixa { Alta, Baixa };

// Makes an edit that converts the case of its text at each keystroke. Text put in by code is not
// converted, as setText does not emit textEdited; that also keeps the handler from calling itself.
QLineEdit* edit(QWidget* pai, const char* nome, Caixa caixa = Caixa::Alta)
{
    auto* e = new QLineEdit(pai);
    e->setObjectName(QString::fromLatin1(nome));
    // The text edits turn what is typed to upper case, the e-mail to lower case.
    QObject::connect(e, &QLineEdit::textEdited, e, [e, caixa](const QString& t) {
        const QString convertido = caixa == Caixa::Alta ? t.toUpper() : t.toLower();
        // Text already in the right case is left alone, since setText drops the undo history and
        // moves the cursor to the end. When it does run, the cursor is put back: after an "l"
        // typed in the middle of "SIVA" the next letter still lands behind it.
        if (convertido != t) {
            const int pos = e->cursorPosition();
            e->setText(convertido);
            e->setCursorPosition(pos);
        }
    });
    return e;
}

ui::CampoData* dataEdit(QWidget* pai, const char* nome)
{
    auto* d = new ui::CampoData(pai);
    d->setObjectName(QString::fromLatin1(nome));
    return d;
}

// A caption and its control in a grid cell pair.
void par(QGridLayout* g, int linha, int coluna, const QString& rotulo, QWidget* w)
{
    // The pair fills coluna and coluna + 1, so two pairs on one row start at 0 and 2.
    auto* l = new QLabel(rotulo, w->parentWidget());
    l->setBuddy(w);
    g->addWidget(l, linha, coluna);
    g->addWidget(w, linha, coluna + 1);
}

} // namespace frm_ger_manad_detail

TFrmGerManad::TFrmGerManad(GerManadContext contexto, QWidget* parent) : QDialog(parent), m_ctx(std::move(contexto))
{
    using namespace frm_ger_manad_detail;
    // BTNOKClick dereferences tx without a test, so a missing transaction is refused here, before
    // any control exists.
    if (!m_ctx.tx)
        throw std::logic_error("TFrmGerManad: no transaction");
    setObjectName(QStringLiteral("FrmGerManad"));
    setWindowTitle(QStringLiteral("Geração do MANAD dados da Folha de Pagamento"));
    auto* raiz = new QVBoxLayout(this);
    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    raiz->addWidget(PageControl1);

    auto* dados = new QWidget;
    PageControl1->addTab(dados, QStringLiteral("Dados Básicos"));
    auto* vd = new QVBoxLayout(dados);

    // ---- period, purpose
    auto* topo = new QHBoxLayout;
    vd->addLayout(topo);
    auto* gPeriodo = new QGroupBox(QStringLiteral(" Período compreendido no arquivo"), dados);
    auto* lp = new QGridLayout(gPeriodo);
    DeIniPeriodo = dataEdit(gPeriodo, "DeIniPeriodo");
    DEFimPeriodo = dataEdit(gPeriodo, "DEFimPeriodo");
    par(lp, 0, 0, QStringLiteral("Início"), DeIniPeriodo);
    par(lp, 0, 2, QStringLiteral("Fim"), DEFimPeriodo);
    topo->addWidget(gPeriodo);
    auto* gFin = new QGridLayout;
    topo->addLayout(gFin, 1);
    CBBFinalidade = new QComboBox(dados);
    CBBFinalidade->setObjectName(QStringLiteral("CBBFinalidade"));
    // The first two characters of each entry are data: parametros cuts them out as the purpose. An
    // entry added here has to begin with its two-character code.
    CBBFinalidade->addItems(
        {QStringLiteral("61 - Solicitação de Auditor-Fiscal da Secretaria da Receita Previdenciária através de MPF."),
         QStringLiteral("62 - Entrega na Secretaria da Receita Previdenciária Movimento anual de órgão "
                        "público, conforme intimação."),
         QStringLiteral("90 - Dados Internos UF.")});
    // Index 1 is the "62" entry, so an untouched combo sends that purpose.
    CBBFinalidade->setCurrentIndex(1);
    // Sizes the combo by a minimum of 40 characters and not by its longest entry, which would
    // widen the whole dialog.
    CBBFinalidade->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    CBBFinalidade->setMinimumContentsLength(40);
    EAnoBase = edit(dados, "EAnoBase");
    EAnoBase->setMaximumWidth(70);
    CBBCENTRALIZACAO = new QComboBox(dados);
    CBBCENTRALIZACAO->setObjectName(QStringLiteral("CBBCENTRALIZACAO"));
    CBBCENTRALIZACAO->addItems({QStringLiteral("0 - Estabelecimento sem centralização de escrituração."),
                                QStringLiteral("1 - Estabelecimento centralizador de escrituração."),
                                QStringLiteral("2 - Estabelecimento com escrituração centralizada.")});
    CBBCENTRALIZACAO->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    CBBCENTRALIZACAO->setMinimumContentsLength(30);
    auto* lFin = new QLabel(QStringLiteral("Finalidade da Geração"), dados);
    lFin->setBuddy(CBBFinalidade);
    gFin->addWidget(lFin, 0, 0, 1, 4);
    gFin->addWidget(CBBFinalidade, 1, 0, 1, 4);
    par(gFin, 2, 0, QStringLiteral("Ano Base"), EAnoBase);
    par(gFin, 2, 2, QStringLiteral("Indicador de Centralização"), CBBCENTRALIZACAO);
    gFin->setColumnStretch(3, 1);

    // ---- accountant
    auto* gCont = new QGroupBox(QStringLiteral(" Dados do Contabilista "), dados);
    vd->addWidget(gCont);
    auto* lc = new QGridLayout(gCont);
    ENomeContab = edit(gCont, "ENomeContab");
    ECrcContab = edit(gCont, "ECrcContab");
    ECnpjContab = edit(gCont, "ECnpjContab");
    ECpfContab = edit(gCont, "ECpfContab");
    DeIniServContab = dataEdit(gCont, "DeIniServContab");
    DeFimServContab = dataEdit(gCont, "DeFimServContab");
    EEndContab = edit(gCont, "EEndContab");
    ENumEndContab = edit(gCont, "ENumEndContab");
    ECompEndContab = edit(gCont, "ECompEndContab");
    EBairroEndContab = edit(gCont, "EBairroEndContab");
    ECepEndContab = edit(gCont, "ECepEndContab");
    EUfEndContab = edit(gCont, "EUfEndContab");
    EUfEndContab->setMaxLength(2);
    ECxPostalConta = edit(gCont, "ECxPostalConta");
    ECepCxPostalContab = edit(gCont, "ECepCxPostalContab");
    MeTelContab = edit(gCont, "MeTelContab");
    MeFaxContab = edit(gCont, "MeFaxContab");
    EEmailContab = edit(gCont, "EEmailContab", Caixa::Baixa);
    par(lc, 0, 0, QStringLiteral("Nome"), ENomeContab);
    par(lc, 0, 2, QStringLiteral("CRC"), ECrcContab);
    par(lc, 1, 0, QStringLiteral("Cnpj"), ECnpjContab);
    par(lc, 1, 2, QStringLiteral("CPF"), ECpfContab);
    par(lc, 2, 0, QStringLiteral("Início p/serviço"), DeIniServContab);
    par(lc, 2, 2, QStringLiteral("Fim p/serviço"), DeFimServContab);
    par(lc, 3, 0, QStringLiteral("Endereço"), EEndContab);
    par(lc, 3, 2, QStringLiteral("Número"), ENumEndContab);
    par(lc, 4, 0, QStringLiteral("Complemento"), ECompEndContab);
    par(lc, 4, 2, QStringLiteral("Bairro"), EBairroEndContab);
    par(lc, 5, 0, QStringLiteral("CEP"), ECepEndContab);
    par(lc, 5, 2, QStringLiteral("UF"), EUfEndContab);
    par(lc, 6, 0, QStringLiteral("Cx. Postal"), ECxPostalConta);
    par(lc, 6, 2, QStringLiteral("CEP Cx. Postal"), ECepCxPostalContab);
    par(lc, 7, 0, QStringLiteral("Tel"), MeTelContab);
    par(lc, 7, 2, QStringLiteral("Fax"), MeFaxContab);
    par(lc, 8, 0, QStringLiteral("email"), EEmailContab);
    BtnAdicionar = new QPushButton(QStringLiteral("&Adicionar"), gCont);
    BtnAdicionar->setObjectName(QStringLiteral("BtnAdicionar"));
    lc->addWidget(BtnAdicionar, 8, 3, Qt::AlignRight);
    LVContab = new QTreeWidget(gCont);
    // CriarLista compares this very name before it fills the list; renaming the control here alone
    // would leave the list empty.
    LVContab->setObjectName(QStringLiteral("LVContab"));
    LVContab->setHeaderLabels({QStringLiteral("Nome"), QStringLiteral("CRC")});
    LVContab->hide();
    lc->addWidget(LVContab, 9, 0, 1, 4);

    // ---- technical firm
    auto* gEmp =
        new QGroupBox(QStringLiteral(" Dados da Empresa Técnica Responsável pela geração do arquivo digital "), dados);
    vd->addWidget(gEmp);
    auto* le = new QGridLayout(gEmp);
    ENomeEmpTec = edit(gEmp, "ENomeEmpTec");
    ECnpjEmptTec = edit(gEmp, "ECnpjEmptTec");
    deIniServEmpTec = dataEdit(gEmp, "deIniServEmpTec");
    deFimServEmpTec = dataEdit(gEmp, "deFimServEmpTec");
    par(le, 0, 0, QStringLiteral("Nome"), ENomeEmpTec);
    par(le, 0, 2, QStringLiteral("Cnpj"), ECnpjEmptTec);
    par(le, 1, 0, QStringLiteral("Início p/serviço"), deIniServEmpTec);
    par(le, 1, 2, QStringLiteral("Fim p/serviço"), deFimServEmpTec);

    // ---- path, progress, run
    auto* gCam = new QHBoxLayout;
    vd->addLayout(gCam);
    // Made directly and not with edit, so the path keeps the case typed; on a case-sensitive file
    // system an upper-cased path would name another place.
    Ecaminho = new QLineEdit(dados);
    Ecaminho->setObjectName(QStringLiteral("Ecaminho"));
    auto* lCam = new QLabel(QStringLiteral("Salvar em:"), dados);
    lCam->setBuddy(Ecaminho);
    BitBtn1 = new QPushButton(QStringLiteral("Procurar ..."), dados);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    gCam->addWidget(lCam);
    gCam->addWidget(Ecaminho, 1);
    gCam->addWidget(BitBtn1);
    auto* gProg = new QGroupBox(QStringLiteral("Progresso"), dados);
    vd->addWidget(gProg);
    auto* lpg = new QVBoxLayout(gProg);
    Lprog = new QLabel(gProg);
    Lprog->setObjectName(QStringLiteral("Lprog"));
    GProg = new QProgressBar(gProg);
    GProg->setObjectName(QStringLiteral("GProg"));
    GProg->setValue(0);
    lpg->addWidget(Lprog);
    lpg->addWidget(GProg);
    auto* botoes = new QHBoxLayout;
    raiz->addLayout(botoes);
    botoes->addStretch(1);
    BTNOK = new QPushButton(QStringLiteral("&Gerar"), this);
    BTNOK->setObjectName(QStringLiteral("BTNOK"));
    botoes->addWidget(BTNOK);

    connect(BTNOK, &QPushButton::clicked, this, &TFrmGerManad::BTNOKClick);
    connect(BitBtn1, &QPushButton::clicked, this, &TFrmGerManad::BitBtn1Click);
    connect(BtnAdicionar, &QPushButton::clicked, this, &TFrmGerManad::fClick);
}

// Uses the context's message sink when there is one, otherwise a message box over this dialog.
void TFrmGerManad::aviso(const QString& texto, data::MessageSink::Icon icone)
{
    if (m_ctx.env.mensagens)
        m_ctx.env.mensagens->show(data::kAttentionTitle, texto, icone);
    else
        ui::MessageBoxSink(this).show(data::kAttentionTitle, texto, icone);
}

// Copies the controls as they stand and judges nothing; validarManad does that later. The progress
// callback is left unset, since only BTNOKClick needs it.
ParametrosManad TFrmGerManad::parametros() const
{
    ParametrosManad p;
    p.inicio = DeIniPeriodo->data();
    p.fim = DEFimPeriodo->data();
    p.finalidade = CBBFinalidade->currentText().left(2);
    manad::Reg0050& c = p.contabilista;
    c.nome = ENomeContab->text();
    c.cnpj = ECnpjContab->text();
    c.cpf = ECpfContab->text();
    c.crc = ECrcContab->text();
    c.dtaIni = DeIniServContab->data();
    c.dtaFim = DeFimServContab->data();
    c.endereco = EEndContab->text();
    c.num = ENumEndContab->text();
    c.complemento = ECompEndContab->text();
    c.bairro = EBairroEndContab->text();
    c.cep = ECepEndContab->text();
    c.uf = EUfEndContab->text();
    c.cp = ECxPostalConta->text();
    c.cepCp = ECepCxPostalContab->text();
    c.fone = MeTelContab->text();
    c.fax = MeFaxContab->text();
    c.email = EEmailContab->text();
    manad::Reg0100& t = p.empresaTecnica;
    t.nome = ENomeEmpTec->text();
    t.cnpj = ECnpjEmptTec->text();
    t.dtaIniServ = deIniServEmpTec->data();
    t.dtaFimServ = deFimServEmpTec->data();
    // Trimmed, unlike the other texts, so a path of blanks becomes empty and is refused as such.
    p.caminho = Ecaminho->text().trimmed();
    p.renomear = m_ctx.renomear;
    return p;
}

void TFrmGerManad::BitBtn1Click()
{
    const QString atual = Ecaminho->text().trimmed();
    // Only the folder of the typed path is kept: "/dados/folha.txt" proposes "/dados/manad.txt".
    // The last part counts as a file name unless a slash follows it, so "/dados" proposes
    // "/manad.txt".
    const QString proposto = atual.isEmpty() ? QStringLiteral("manad.txt")
                                             : QDir(QFileInfo(atual).path()).filePath(QStringLiteral("manad.txt"));
    const QString nome = m_ctx.escolherArquivo ? m_ctx.escolherArquivo(proposto)
                                               : QFileDialog::getSaveFileName(this, QString(), proposto);
    // An empty name means the choice was cancelled, and the path already there stays.
    if (!nome.isEmpty())
        Ecaminho->setText(nome);
}

// Keeps the accountant as the edits hold it now, then redraws the list from the whole collection.
// Neither blank nor repeated entries are filtered: two presses on the same data keep two records.
void TFrmGerManad::fClick()
{
    m_contabilistas.append(parametros().contabilista);
    CriarLista(LVContab, m_contabilistas);
}

void TFrmGerManad::CriarLista(QTreeWidget* lista, const QList<manad::Reg0050>& itens)
{
    if (!lista || lista->objectName() != QLatin1String("LVContab"))
        return;
    // Deletes the old items first; otherwise three accountants added one by one would leave 1 + 2
    // + 3 = 6 rows instead of 3.
    lista->clear();
    // Each item is made with the list as its parent, which inserts it and takes ownership, so the
    // bare new needs no delete.
    for (const manad::Reg0050& c : itens)
        new QTreeWidgetItem(lista, {c.nome, c.crc});
}

void TFrmGerManad::BTNOKClick()
{
    // The progress callback processes events during a run, and this method is public, so a second
    // call could arrive before the first ends; it is dropped without a message.
    if (m_rodando)
        return;
    ParametrosManad p = parametros();
    // An empty text means the parameters are accepted. A refusal returns before m_rodando and the
    // button are changed, so it has nothing to undo.
    if (const QString recusa = validarManad(p); !recusa.isEmpty()) {
        aviso(recusa, data::MessageSink::Icon::Warning);
        return;
    }
    p.progresso = [this](const QString& texto, int posicao, int total) {
        // A QProgressBar with the range 0 to 0 shows a busy animation, so a total of 0 is raised
        // to 1.
        GProg->setMaximum(std::max(total, 1));
        GProg->setValue(posicao);
        // texto has to bring its own separator: "Item ", 3 and 10 show as "Item 3 de 10".
        Lprog->setText(texto + QString::number(posicao) + QStringLiteral(" de ") + QString::number(total));
        // Repaints the bar and label, which would otherwise stand still until the run ends. User
        // input is held back meanwhile, so no field is edited in the middle of a run.
        QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    };
    m_rodando = true;
    BTNOK->setEnabled(false);
    // An ErroManad is shown alone; file errors and other exceptions show their detail first and
    // then the general failure. Handlers are tried in order, so the broad std::exception stays
    // last.
    try {
        gerarManad(*m_ctx.tx, p);
        aviso(QStringLiteral("Arquivo gerado com sucesso"), data::MessageSink::Icon::Information);
    } catch (const ErroManad& e) {
        aviso(e.message(), data::MessageSink::Icon::Warning);
    } catch (const textfile::Error& e) {
        aviso(e.message(), data::MessageSink::Icon::Error);
        aviso(QStringLiteral("Erro ao tentar gerar o arquivo"), data::MessageSink::Icon::Error);
    } catch (const std::exception& e) {
        aviso(QString::fromUtf8(e.what()), data::MessageSink::Icon::Error);
        aviso(QStringLiteral("Erro ao tentar gerar o arquivo"), data::MessageSink::Icon::Error);
    }
    // Reached after success and after each failure caught above. The button stays off and
    // m_rodando set until aviso has returned.
    BTNOK->setEnabled(true);
    m_rodando = false;
}

} // namespace federal::forms
