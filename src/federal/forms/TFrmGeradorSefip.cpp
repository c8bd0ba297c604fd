/*
 * Builds the SEFIP generation dialog and runs it. The constructor lays out the two pages, fills
 * the entity and bond lists from the database and proposes the open competence. OK checks the
 * form, copies the controls into a ParametrosSefip and hands it to gerarSefip, which reports
 * progress back into the bar; the result is then announced and, when critical, its errors are
 * shown. The filter controls can also be stored in RELATORIOS as a packed screen and restored from
 * there. Everything works on the one transaction in m_ctx, and saved screens depend on the object
 * names given to the controls.
 */
#include "federal/forms/TFrmGeradorSefip.h"

#include "federal/reports/TRptErrosSefip.h"

#include "data/FiltroBase.h"
#include "data/FuncaoGeral.h"
#include "data/FuncaoGeralCompetencia.h"
#include "data/reports/EntidadeRelatorio.h"
#include "platform/report/PreviewDialog.h"
#include "platform/system/Folders.h"
#include "ui/AjusteTela.h"
#include "ui/CampoData.h"
#include "ui/SavedScreens.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace federal::forms {

namespace {

// The form has two identities: kCodigo is what the permission check is asked about, while kClasse
// is the value stored in RELATORIOS.TELA. Changing kClasse would stop carregarTelasSalvas from
// finding the rows saved so far.
const QString kCodigo = QStringLiteral("U000022S");
const QString kClasse = QStringLiteral("TFrmGeradorSefip");

// Creates an edit under its object name, the key by which componenteFiltro recognises a control. A
// width of 0 means no maximum is set.
QLineEdit* novoEdit(QWidget* pai, const char* nome, int largura = 0)
{
    auto* e = new QLineEdit(pai);
    e->setObjectName(QString::fromLatin1(nome));
    if (largura)
        e->setMaximumWidth(largura);
    return e;
}

// Qt makes the first item current when items go into an empty combo, so callers that want no
// initial choice set the index to -1 afterwards.
QComboBox* novoCombo(QWidget* pai, const char* nome, const QStringList& itens)
{
    auto* c = new QComboBox(pai);
    c->setObjectName(QString::fromLatin1(nome));
    c->addItems(itens);
    return c;
}

QCheckBox* novaCaixa(QWidget* pai, const char* nome, const QString& texto, bool marcada = false)
{
    auto* c = new QCheckBox(texto, pai);
    c->setObjectName(QString::fromLatin1(nome));
    c->setChecked(marcada);
    return c;
}

// Code and description pairs, in the order the combo shows them; entry 0 (115) is the one
// preselected. parametros() reads the code back from the first three characters of the shown text,
// so each code must stay three digits long. Adjacent literals join into one description, which is
// why the broken lines end with a space or complete a word.
const char* const kCodigosRec[][2] = {
    {"115", "RECOLHIMENTO E/OU DECLARAÇÃO AO FGTS E INFORMAÇÕES À PREVIDÊNCIA SOCIAL."},
    {"130", "RECOLHIMENTO AO FGTS E INFORMAÇÕES À PREVIDÊNCIA SOCIAL RELATIVAS AO TRABALHADOR AVULSO PORTUÁRIO."},
    {"145", "RECOLHIMENTO AO FGTS DE DIFERENÇAS APURADAS PELA CAIXA."},
    {"150", "RECOLHIMENTO AO FGTS E INFORMAÇÕES À PREVIDÊNCIA SOCIAL DE EMPRESA PRESTADORA DE SERVIÇOS COM CESSÃO DE "
            "MÃO-DE-OBRA E EMPRESA DE TRABALHO TEMPORÁRIO LEI Nº 6.019/74, EM RELAÇÃO AOS EMPREGADOS CEDIDOS, OU DE OBRA "
            "DE CONSTRUÇÃO CIVIL - EMPREITADA PARCIAL."},
    {"155", "RECOLHIMENTO E/OU DECLARAÇÃO AO FGTS E INFORMAÇÕES À PREVIDÊNCIA SOCIAL DE OBRA DE CONSTRUÇÃO CIVIL - "
            "EMPREITADA TOTAL OU OBRA PRÓPRIA (NO PRAZO OU EM ATRASO)."},
    {"211", "DECLARAÇÃO PARA A PREVIDÊNCIA SOCIAL DE COOPERATIVA DE TRABALHO RELATIVA AOS CONTRIBUINTES INDIVIDUAIS "
            "COOPERADOS QUE PRESTAM SERVIÇOS A TOMADORES."},
    {"307", "RECOLHIMENTO DE PARCELAMENTO DE DÉBITO COM O FGTS."},
    {"317", "RECOLHIMENTO DE PARCELAMENTO DE DÉBITO COM O FGTS DE EMPRESA COM TOMADOR DE SERVIÇOS."},
    {"327", "RECOLHIMENTO DE PARCELAMENTO DE DÉBITO COM O FGTS PRIORIZANDO OS VALORES DEVIDOS AOS TRABALHADORES."},
    {"337", "RECOLHIMENTO DE PARCELAMENTO DE DÉBITO COM O FGTS DE EMPRESAS COM TOMADOR DE SERVIÇOS, PRIORIZANDO OS "
            "VALORES DEVIDOS AOS TRABALHADORES."},
    {"345", "RECOLHIMENTO DE PARCELAMENTO DE DÉBITO COM O FGTS RELATIVO A DIFERENÇA DE RECOLHIMENTO, PRIORIZANDO OS "
            "VALORES DEVIDOS AOS TRABALHADORES."},
    {"608", "RECOLHIMENTO E/OU DECLARAÇÃO AO FGTS E INFORMAÇÕES À PREVIDÊNCIA SOCIAL RELATIVO A DIRIGENTE SINDICAL (NO "
            "PRAZO OU EM ATRASO)."},
    {"640", "RECOLHIMENTO AO FGTS PARA EMPREGADO NÃO OPTANTE (COMPETÊNCIA ANTERIOR A 10/1988)."},
    {"650", "RECOLHIMENTO E/OU DECLARAÇÃO AO FGTS E INFORMAÇÕES À PREVIDÊNCIA SOCIAL RELATIVO A DISSÍDIO COLETIVO, "
            "RECLAMATÓRIA TRABALHISTA OU CONCILIAÇÃO PERANTE AS COMISSÕES DE CONCILIAÇÃO PRÉVIA (NO PRAZO OU EM ATRASO)."},
    {"660", "RECOLHIMENTO EXCLUSIVO AO FGTS REFERENTE A DISSÍDIO COLETIVO, RECLAMATÓRIA TRABALHISTA OU CONCILIAÇÃO "
            "PERANTE AS COMISSÕES DE CONCILIAÇÃO PRÉVIA (NO PRAZO OU EM ATRASO)."},
};

// Turns one advanced selection into a filter: the codes come from column 0 of the tree and the
// mode from the selection's combo. The optional second tree replaces only the source of the codes,
// which the sectors need because their visible list holds composite numbers.
data::FiltroLista lista(const TFrmGeradorSefip::Selecao& s, QTreeWidget* itens = nullptr)
{
    QTreeWidget* l = itens ? itens : s.lista;
    data::FiltroLista f;
    for (int i = 0; i < l->topLevelItemCount(); ++i)
        f.codigos << l->topLevelItem(i)->text(0).trimmed();
    // Only "Seleção" selects; no choice excludes, as "Deselecão" does.
    f.excluir = s.tipo->currentIndex() != 0;
    return f;
}

} // namespace

// Object names of the controls that belong to a saved screen. They must match the names given in
// criarFiltros and criarSelecao; a control whose name is not here gets tag 1 in the constructor
// and so stays out of the saved screen.
const QStringList& TFrmGeradorSefip::componentes()
{
    static const QStringList nomes = {
        "EMatricula", "EFuncionario", "EOrg", "ENumOrg", "ENum_Setor", "ESetor", "EDepto", "ELotacao", "ECargo",
        "Efonte", "CBFuncExcluidos", "CBBFUN", "ESelFunc", "LVFunc", "CBBORG", "ESelOrgao", "LVOrg", "CBBSelUO",
        "ESelUO", "LvUO", "CBBSET", "ESelSetor", "ESelSetNumSetor", "LVSet", "LVSetNumSetor", "CBBFON", "ESelFonte",
        "LVFON", "CBBDEP", "ESelDepto", "LVDEP", "CBBCAR", "ESelCargo", "LVCar", "CBF_AVANC", "ComboBox1", "CLBVinculo"};
    return nomes;
}

// Case is ignored, so "LvUO" and "LVUO" count as the same control.
bool TFrmGeradorSefip::componenteFiltro(const QString& nome)
{
    return componentes().contains(nome, Qt::CaseInsensitive);
}

// The order matters: campos must exist before criarFiltros registers its edits there, the entity
// list must be filled before iniciarNaCompetenciaAberta looks up the default one, and the tags can
// be set only once all the controls exist.
TFrmGeradorSefip::TFrmGeradorSefip(GeradorSefipContext ctx, QWidget* parent) : QDialog(parent), m_ctx(std::move(ctx))
{
    // The transaction is dereferenced without further checks throughout the form, so a context
    // lacking one is refused here, before any control is built.
    if (!m_ctx.tx)
        throw std::logic_error("TFrmGeradorSefip: no transaction");
    setObjectName(kClasse);
    setWindowTitle(QStringLiteral("SEFIP"));
    auto* raiz = new QVBoxLayout(this);
    paginas = new QTabWidget(this);
    paginas->setObjectName(QStringLiteral("PageControl1"));
    auto* dados = new QWidget;
    auto* filtrosPag = new QWidget;
    paginas->addTab(dados, QStringLiteral("Dados da Geração"));
    paginas->addTab(filtrosPag, QStringLiteral("Filtros"));
    raiz->addWidget(paginas);
    // Ties code edits to their search and to the label that shows the name found. criarFiltros
    // adds the edits one by one.
    campos = new ui::CamposCodigo(this, ui::pesquisaPadrao(m_ctx.pesquisar, m_ctx.pesquisas, this, m_ctx.env), {});
    criarDados(dados);
    criarFiltros(filtrosPag);

    cbInformarDesligados = novaCaixa(this, "cbInformarDesligados",
                                     QStringLiteral("Informar servidores desligados sem eventos de rescisão."));
    CBAutonomos = novaCaixa(this, "CBAutonomos", QStringLiteral("Informar A&utônomos"));
    for (QCheckBox* c : {cbInformarDesligados, CBAutonomos})
        c->setToolTip(QStringLiteral("O Servidor será enviado para SEFIP com o valo de 1 centavo."));
    BTNOK = new QPushButton(QStringLiteral("&OK"), this);
    BTNOK->setObjectName(QStringLiteral("BTNOK"));
    auto* baixo = new QHBoxLayout;
    auto* caixas = new QVBoxLayout;
    caixas->addWidget(cbInformarDesligados);
    caixas->addWidget(CBAutonomos);
    baixo->addLayout(caixas, 1);
    baixo->addWidget(BTNOK);
    raiz->addLayout(baixo);
    connect(BTNOK, &QPushButton::clicked, this, &TFrmGeradorSefip::BTNOKClick);

    // Entities and bond types.
    db::Query ent(*m_ctx.tx, QStringLiteral("SELECT CODIGO, RAZAO_SOCIAL FROM ENTIDADE ORDER BY CODIGO"));
    ent.execute();
    // Row 0 is blank and stands for no entity chosen; parametros() sets the entity filter only for
    // an index above 0.
    CBBEntidades->addItem(QString());
    while (ent.next())
        CBBEntidades->addItem(ent.value(1).toString(), QVariant::fromValue<qlonglong>(ent.value(0).toInt()));
    CBBEntidades->setCurrentIndex(0);
    iniciarNaCompetenciaAberta();
    db::Query vinc(*m_ctx.tx, QStringLiteral("SELECT CODIGO, NOME FROM VINCULOS ORDER BY CODIGO"));
    vinc.execute();
    while (vinc.next()) {
        // The item text is the only place the bond code is kept: parametros() takes it back from
        // the first two characters. The text built by data::textoVinculo must therefore go on
        // starting with the code within that width.
        auto* item = new QListWidgetItem(data::textoVinculo(vinc.value(0).toInt(), vinc.value(1).toString()), CLBVinculo);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        // Every bond starts marked, so an untouched list sends all the codes to the filter.
        item->setCheckState(Qt::Checked);
    }

    // Only the controls a saved screen holds keep tag 0.
    for (QWidget* w : findChildren<QWidget*>())
        if (!w->objectName().isEmpty() && !componenteFiltro(w->objectName()))
            w->setProperty("tag", 1);
    paginas->setCurrentIndex(0);
    // Needs the grid and the two buttons that criarSalvos made during criarFiltros.
    carregarTelasSalvas();
    resize(760, 560);
}

TFrmGeradorSefip::~TFrmGeradorSefip() = default;

void TFrmGeradorSefip::criarDados(QWidget* p)
{
    auto* g = new QGridLayout(p);
    auto* folha = new QGroupBox(QStringLiteral(" Dados da folha de pagamento "), p);
    folha->setObjectName(QStringLiteral("GroupBox2"));
    auto* gf = new QGridLayout(folha);
    CBBEntidades = novoCombo(folha, "CBBEntidades", {});
    EAno = novoEdit(folha, "EAno", 60);
    EAno->setMaxLength(4);
    EAno->setPlaceholderText(QStringLiteral("Ano"));
    QStringList meses;
    const char* const nomesMes[] = {"Janeiro", "Fevereiro", "Março", "Abril", "Maio", "Junho", "Julho", "Agosto",
                                    "Setembro", "Outubro", "Novembro", "Dezembro"};
    // The month is padded to two digits, giving "03 - Março" for m = 2. GroupBox2Exit and
    // parametros() cut those two digits from the text, and ValidadeForm uses index + 1, so both
    // the order and the padding must be kept.
    for (int m = 0; m < 12; ++m)
        meses << QStringLiteral("%1 - %2").arg(m + 1, 2, 10, QLatin1Char('0')).arg(QString::fromUtf8(nomesMes[m]));
    CBMes_ref = novoCombo(folha, "CBMes_ref", meses);
    // Starts with no month, so ValidadeForm can tell that none was chosen. It is done before the
    // signal is connected and therefore triggers no date proposal.
    CBMes_ref->setCurrentIndex(-1);
    CBBTIPOFOLHA = novoCombo(folha, "CBBTIPOFOLHA",
                             {"N-Normal", "C-Complementar", "D-Décimo Terceiro ", "P -Pagamento Pasep"});
    CBBTIPOFOLHA->setCurrentIndex(-1);
    CBParcFinal = novaCaixa(folha, "CBParcFinal", QStringLiteral("Parcela &Final ?"));
    // Appears only for a payroll type starting with D; see CBBTIPOFOLHAChange.
    CBParcFinal->setVisible(false);
    auto* lEnt = new QLabel(QStringLiteral("&Entidade:"), folha);
    lEnt->setBuddy(CBBEntidades);
    auto* lAno = new QLabel(QStringLiteral("&Ano / Mês:"), folha);
    lAno->setBuddy(EAno);
    auto* lTipo = new QLabel(QStringLiteral("&Tipo da folha:"), folha);
    lTipo->setBuddy(CBBTIPOFOLHA);
    gf->addWidget(lEnt, 0, 0);
    gf->addWidget(CBBEntidades, 0, 1, 1, 3);
    gf->addWidget(lAno, 1, 0);
    gf->addWidget(EAno, 1, 1);
    gf->addWidget(CBMes_ref, 1, 2);
    gf->addWidget(lTipo, 2, 0);
    gf->addWidget(CBBTIPOFOLHA, 2, 1, 1, 2);
    gf->addWidget(CBParcFinal, 2, 3);
    g->addWidget(folha, 0, 0, 1, 2);
    connect(CBBTIPOFOLHA, &QComboBox::currentIndexChanged, this, &TFrmGeradorSefip::CBBTIPOFOLHAChange);
    // editingFinished comes from the user leaving the edit or pressing Enter, not from setText. A
    // year set by code therefore proposes no dates until the month changes as well.
    connect(EAno, &QLineEdit::editingFinished, this, &TFrmGeradorSefip::GroupBox2Exit);
    connect(CBMes_ref, &QComboBox::currentIndexChanged, this, &TFrmGeradorSefip::GroupBox2Exit);

    auto* rec = new QGroupBox(QStringLiteral(" Recolhimento "), p);
    auto* gr = new QGridLayout(rec);
    // Only the first character of these texts reaches the generator, so the blank mode is sent as
    // a single space and the others as 1, 7, 8 or 9.
    CBModalidade = novoCombo(rec, "CBModalidade",
                             {"   - BRANCO", "1 - DECLARAÇÃO AO FGTS E À PREVIDÊNCIA",
                              "7 - RETIFICAÇÃO DE RECOLHIMENTO AO FGTS E À PREVIDÊNCIA",
                              "8 - RETIFICAÇÃO DE DECLARAÇÃO AO FGTS E À PREVIDÊNCIA",
                              "9 - CONFIRMAÇÃO INFORMAÇÕES ANTERIORES. "});
    CBModalidade->setCurrentIndex(1);
    QStringList codigos;
    // The codes are plain ASCII, but the descriptions carry accents stored as UTF-8; reading those
    // as Latin-1 would garble them.
    for (const auto& c : kCodigosRec)
        codigos << QString::fromLatin1(c[0]) + QStringLiteral(" - ") + QString::fromUtf8(c[1]);
    CBBCOD_REC = novoCombo(rec, "CBBCOD_REC", codigos);
    CBBCOD_REC->setMaxVisibleItems(20);
    CBBCOD_REC->setCurrentIndex(0);
    // The width is bound to 40 characters instead of the longest item; otherwise descriptions of
    // several hundred characters would stretch the whole dialog.
    CBBCOD_REC->setMinimumContentsLength(40);
    CBBCOD_REC->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    // Codes with descriptions longer than the form: whole in the list and in the tip.
    ui::itensInteiros(CBBCOD_REC);
    ui::itensInteiros(CBModalidade);
    CBCodCentr = novoCombo(rec, "CBCodCentr", {"0 - Não Centralizada", "1 - Centralizadora", "2 - Centralizada"});
    // Being editable, it may hold text outside the three items; parametros() takes the first
    // character of whatever is there.
    CBCodCentr->setEditable(true);
    CBCodCentr->setCurrentIndex(0);
    dbDataFGTS = new ui::CampoData(rec);
    dbDataFGTS->setObjectName(QStringLiteral("dbDataFGTS"));
    dbDataPS = new ui::CampoData(rec);
    dbDataPS->setObjectName(QStringLiteral("dbDataPS"));
    auto rotulo = [&](const QString& t, QWidget* buddy) {
        auto* l = new QLabel(t, rec);
        l->setBuddy(buddy);
        return l;
    };
    gr->addWidget(rotulo(QStringLiteral("&Modalidade:"), CBModalidade), 0, 0);
    gr->addWidget(CBModalidade, 0, 1, 1, 3);
    gr->addWidget(rotulo(QStringLiteral("Código de &Recolhimento:"), CBBCOD_REC), 1, 0);
    gr->addWidget(CBBCOD_REC, 1, 1, 1, 3);
    gr->addWidget(rotulo(QStringLiteral("Código de &Centralização:"), CBCodCentr), 2, 0);
    gr->addWidget(CBCodCentr, 2, 1, 1, 3);
    gr->addWidget(rotulo(QStringLiteral("&Data pag. FGTS "), dbDataFGTS), 3, 0);
    gr->addWidget(dbDataFGTS, 3, 1);
    gr->addWidget(rotulo(QStringLiteral("Data pag. &INSS"), dbDataPS), 3, 2);
    gr->addWidget(dbDataPS, 3, 3);
    g->addWidget(rec, 1, 0, 1, 2);

    CBFamilia = novaCaixa(p, "CBFamilia", QStringLiteral("Inf. Salário Famí&lia"), true);
    CBMaternidade = novaCaixa(p, "CBMaternidade", QStringLiteral("Inf. Salário Mater&nidade"), true);
    CBDec = novaCaixa(p, "CBDec", QStringLiteral("NÃO Informar &13º"));
    auto* opcoes = new QHBoxLayout;
    opcoes->addWidget(CBFamilia);
    opcoes->addWidget(CBMaternidade);
    opcoes->addWidget(CBDec);
    g->addLayout(opcoes, 2, 0, 1, 2);

    deArquivo = novoEdit(p, "deArquivo");
    auto* pasta = new QPushButton(QStringLiteral("..."), p);
    pasta->setObjectName(QStringLiteral("BtnPasta"));
    // A file chooser proposing the layout's name, as the other declarations ask (a folder typed
    // in the edit is still taken: the file goes into it as SEFIP.RE).
    connect(pasta, &QPushButton::clicked, this, [this] {
        const QString atual = deArquivo->text().trimmed();
        QString pastaAtual;
        // With "/dados/antigo.re" in the edit the folder is "/dados" and the proposal
        // "/dados/SEFIP.RE"; with an existing folder that folder itself is used. An empty edit
        // proposes the bare file name.
        if (!atual.isEmpty())
            pastaAtual = QFileInfo(atual).isDir() ? atual : QFileInfo(atual).path();
        const QString proposto = pastaAtual.isEmpty() ? QStringLiteral("SEFIP.RE")
                                                      : QDir(pastaAtual).filePath(QStringLiteral("SEFIP.RE"));
        // The context may supply its own chooser, which then replaces the Qt dialog. Either way an
        // empty answer means cancelled and leaves the edit as it was.
        const QString nome = m_ctx.escolherArquivo ? m_ctx.escolherArquivo(proposto)
                                                   : QFileDialog::getSaveFileName(this, QString(), proposto);
        if (!nome.isEmpty())
            deArquivo->setText(QDir::toNativeSeparators(nome));
    });
    auto* lPasta = new QLabel(QStringLiteral("&Salvar em:"), p);
    lPasta->setBuddy(deArquivo);
    auto* linhaPasta = new QHBoxLayout;
    linhaPasta->addWidget(lPasta);
    linhaPasta->addWidget(deArquivo, 1);
    linhaPasta->addWidget(pasta);
    g->addLayout(linhaPasta, 3, 0, 1, 2);

    Lprog = new QLabel(QStringLiteral("Progresso"), p);
    Lprog->setObjectName(QStringLiteral("Lprog"));
    GProg = new QProgressBar(p);
    GProg->setObjectName(QStringLiteral("GProg"));
    GProg->setValue(0);
    g->addWidget(Lprog, 4, 0, 1, 2);
    g->addWidget(GProg, 5, 0, 1, 2);
    // Row 6 holds nothing and takes the spare height, keeping the groups together at the top.
    g->setRowStretch(6, 1);
}

// Builds one tab of the advanced page and returns pointers to its controls, which Qt owns through
// the page. The three buttons are left unconnected here: criarFiltros wires them later, finding
// them by their order of creation.
TFrmGeradorSefip::Selecao TFrmGeradorSefip::criarSelecao(const QString& titulo, const char* edit, const char* combo,
                                                        const char* nomeLista)
{
    auto* p = new QWidget;
    // Relies on the advanced page already being tab 1 of filtros and holding the inner tab widget.
    // Adding a tab ahead of it, or calling this before that page is added, would make the lookup
    // fail.
    filtros->widget(1)->findChild<QTabWidget*>()->addTab(p, titulo);
    Selecao s;
    s.edit = novoEdit(p, edit, 110);
    s.nome = new QLabel(p);
    s.tipo = novoCombo(p, combo, {QStringLiteral("Seleção"), QStringLiteral("Deselecão")});
    // No mode is chosen at first, which lista() treats like "Deselecão", because only index 0
    // selects.
    s.tipo->setCurrentIndex(-1);
    s.lista = new QTreeWidget(p);
    s.lista->setObjectName(QString::fromLatin1(nomeLista));
    s.lista->setHeaderLabels({QStringLiteral("Código"), QStringLiteral("Descrição")});
    s.lista->setRootIsDecorated(false);
    s.lista->setSelectionMode(QAbstractItemView::ExtendedSelection);
    // Keep the order Adicionar, Excluir, Limpar: criarFiltros addresses these buttons as 0, 1 and
    // 2.
    auto* add = new QPushButton(QStringLiteral("Adicionar"), p);
    auto* exc = new QPushButton(QStringLiteral("Excluir"), p);
    auto* lim = new QPushButton(QStringLiteral("Limpar"), p);
    auto* g = new QGridLayout(p);
    g->addWidget(s.edit, 0, 0);
    g->addWidget(s.nome, 0, 1, 1, 2);
    g->addWidget(s.tipo, 0, 3);
    g->addWidget(add, 1, 0);
    g->addWidget(exc, 1, 1);
    g->addWidget(lim, 1, 2);
    g->addWidget(s.lista, 2, 0, 1, 4);
    return s;
}

// Builds the bond list and the basic, advanced and saved filter pages, then connects them. The
// steps depend on one another: the advanced page is added before the calls to criarSelecao, and
// the searches and buttons are connected only after the selections have been assigned to their
// members.
void TFrmGeradorSefip::criarFiltros(QWidget* p)
{
    auto* g = new QGridLayout(p);
    ComboBox1 = novoCombo(p, "ComboBox1", {QStringLiteral("Marcar todos"), QStringLiteral("Desmarcar Todos")});
    ComboBox1->setCurrentIndex(-1);
    CLBVinculo = new QListWidget(p);
    CLBVinculo->setObjectName(QStringLiteral("CLBVinculo"));
    auto* lVinc = new QLabel(QStringLiteral("Selecione os &Vínculos "), p);
    lVinc->setBuddy(CLBVinculo);
    connect(ComboBox1, &QComboBox::activated, this, [this](int i) {
        for (int k = 0; k < CLBVinculo->count(); ++k)
            CLBVinculo->item(k)->setCheckState(i == 0 ? Qt::Checked : Qt::Unchecked);
    });
    CBFuncExcluidos = novaCaixa(p, "CBFuncExcluidos", QStringLiteral("E&xcluir Funcionários Filtrados"));
    CBF_AVANC = novaCaixa(p, "CBF_AVANC", QStringLiteral("Utili&zar Filtro Avançado "));
    g->addWidget(lVinc, 0, 0);
    g->addWidget(ComboBox1, 1, 0);
    g->addWidget(CLBVinculo, 2, 0, 3, 1);
    g->addWidget(CBFuncExcluidos, 0, 1);
    g->addWidget(CBF_AVANC, 1, 1);

    filtros = new QTabWidget(p);
    filtros->setObjectName(QStringLiteral("PCFiltros"));
    g->addWidget(filtros, 2, 1, 3, 1);
    g->setColumnStretch(1, 1);

    // Basic page.
    auto* basicos = new QWidget;
    auto* grupo = new QGroupBox(QStringLiteral(" Filtros básicos (Use F2 para pesquisar) "), basicos);
    auto* vb = new QVBoxLayout(basicos);
    vb->addWidget(grupo);
    auto* gb = new QGridLayout(grupo);
    // Each code edit: its F2 search (list and the column written) and the name shown beside it.
    struct Campo { QLineEdit** edit; const char* nome; const char* rotulo; const char* lista; const char* coluna; const char* sql; };
    // The table holds the address of each member pointer because the edits do not exist yet; the
    // loop creates each one and stores it through that address. Every query must take the
    // parameter C and return a column called NOME, as nomePor expects.
    const Campo codigosBasicos[] = {
        {&EFuncionario, "EFuncionario", "Funcionário:", "cdsFindFuncionario", "MATRICULA",
         "SELECT NOME FROM FUNCIONARIO WHERE MATRICULA = :C"},
        {&EMatricula, "EMatricula", "Matrícula:", "cdsFindVincFunc", "MATRICULA",
         "SELECT F.NOME FROM VINCULOS_FUNCIONARIO VF JOIN FUNCIONARIO F ON F.MATRICULA = VF.CD_FUNCIONA "
         "WHERE VF.MATRICULA = :C"},
        {&EOrg, "EOrg", "Órgão:", "cdsFindOrgao", "CODIGO", "SELECT NOME FROM ORGAO WHERE CODIGO = :C"},
        {&ESetor, "ESetor", "Setor:", "cdsFindSetor", "CODIGO", "SELECT NOME FROM SETOR WHERE CODIGO = :C"},
        {&EDepto, "EDepto", "Departamento:", "cdsFindDepto", "CODIGO", "SELECT NOME FROM DEPARTAMENTO WHERE CODIGO = :C"},
        {&ELotacao, "ELotacao", "Lotação:", "cdsFindLotacao", "CODIGO", "SELECT NOME FROM LOTACAO WHERE CODIGO = :C"},
        {&ECargo, "ECargo", "Cargo:", "cdsFindCargo", "CODIGO", "SELECT NOME FROM CARGOS WHERE CODIGO = :C"},
        {&Efonte, "Efonte", "Fonte:", "cdsFindFonte", "CODIGO", "SELECT NOME FROM FONTE WHERE CODIGO = :C"},
    };
    int linha = 0;
    for (const Campo& c : codigosBasicos) {
        *c.edit = novoEdit(grupo, c.nome, 110);
        auto* nome = new QLabel(grupo);
        nome->setObjectName(QStringLiteral("L") + QString::fromLatin1(c.nome));
        gb->addWidget(new QLabel(QString::fromUtf8(c.rotulo), grupo), linha, 0);
        gb->addWidget(*c.edit, linha, 1);
        gb->addWidget(nome, linha, 2);
        const QString sql = QString::fromLatin1(c.sql);
        // Only EMatricula passes its code through data::matriculaSete before the lookup; the
        // remaining edits search with the text as typed.
        const bool matricula = c.edit == &EMatricula;
        // The lambda copies sql and matricula, since it runs long after this loop and its local
        // table are gone.
        campos->adicionar(*c.edit, nome, QString::fromLatin1(c.lista), QString::fromLatin1(c.coluna),
                          [this, sql, matricula](const QString& codigo) {
                              return nomePor(sql, matricula ? data::matriculaSete(codigo) : codigo);
                          });
        ++linha;
    }
    // These two are never shown, yet their names are in componentes(), so they keep tag 0 like the
    // visible filter controls.
    ENumOrg = novoEdit(grupo, "ENumOrg");
    ENumOrg->setVisible(false);
    ENum_Setor = novoEdit(grupo, "ENum_Setor");
    ENum_Setor->setVisible(false);
    gb->setRowStretch(linha, 1);
    gb->setColumnStretch(2, 1);
    filtros->addTab(basicos, QStringLiteral("Filtros Básicos"));

    // Advanced page: one tab per selection.
    auto* avancados = new QWidget;
    auto* va = new QVBoxLayout(avancados);
    auto* abas = new QTabWidget(avancados);
    va->addWidget(abas);
    filtros->addTab(avancados, QStringLiteral("Filtros Avançados"));
    // Results go into members, not locals, because the lambdas below keep pointers to them for the
    // life of the dialog.
    selFunc = criarSelecao(QStringLiteral("Selecionar Funcionários"), "ESelFunc", "CBBFUN", "LVFunc");
    selOrgao = criarSelecao(QStringLiteral("Selecionar órgãos"), "ESelOrgao", "CBBORG", "LVOrg");
    selUO = criarSelecao(QStringLiteral("Selecionar Unidade Orçamentária"), "ESelUO", "CBBSelUO", "LvUO");
    selSetor = criarSelecao(QStringLiteral("Selecionar Setores"), "ESelSetNumSetor", "CBBSET", "LVSetNumSetor");
    selFonte = criarSelecao(QStringLiteral("Selecionar Fontes"), "ESelFonte", "CBBFON", "LVFON");
    selLota = criarSelecao(QStringLiteral("Selecionar lotações"), "ESelLota", "CBBLOT", "LVLOT");
    selDepto = criarSelecao(QStringLiteral("Selecionar departamentos"), "ESelDepto", "CBBDEP", "LVDEP");
    selCargo = criarSelecao(QStringLiteral("Selecionar cargos"), "ESelCargo", "CBBCAR", "LVCar");
    // The sector tab lists composite numbers instead of codes, so its first column gets another
    // heading.
    selSetor.lista->setHeaderLabels({QStringLiteral("Número"), QStringLiteral("Descrição")});
    // The sectors' codes, kept beside their composite numbers.
    ESelSetor = novoEdit(selSetor.lista->parentWidget(), "ESelSetor");
    ESelSetor->setVisible(false);
    // Runs parallel to selSetor.lista: row i here holds the code of the sector whose number is in
    // row i there. Adding, deleting and clearing must change both trees together, since the filter
    // is built from this one.
    LVSet = new QTreeWidget(selSetor.lista->parentWidget());
    LVSet->setObjectName(QStringLiteral("LVSet"));
    LVSet->setHeaderLabels({QStringLiteral("Código"), QStringLiteral("Descrição")});
    LVSet->setVisible(false);

    struct Busca { Selecao* s; const char* lista; const char* coluna; const char* sql; };
    // Sectors are absent from this table because their edit holds a number that must first be
    // turned into a code; they are connected separately below.
    const Busca buscas[] = {
        {&selFunc, "cdsFindVincFunc", "MATRICULA",
         "SELECT F.NOME FROM VINCULOS_FUNCIONARIO VF JOIN FUNCIONARIO F ON F.MATRICULA = VF.CD_FUNCIONA "
         "WHERE VF.MATRICULA = :C"},
        {&selOrgao, "cdsFindOrgao", "CODIGO", "SELECT NOME FROM ORGAO WHERE CODIGO = :C"},
        {&selUO, "cdsFindUnidOrc", "CODIGO", "SELECT NOME FROM UNID_ORC WHERE CODIGO = :C"},
        {&selFonte, "cdsFindFonte", "CODIGO", "SELECT NOME FROM FONTE WHERE CODIGO = :C"},
        {&selLota, "cdsFindLotacao", "CODIGO", "SELECT NOME FROM LOTACAO WHERE CODIGO = :C"},
        {&selDepto, "cdsFindDepto", "CODIGO", "SELECT NOME FROM DEPARTAMENTO WHERE CODIGO = :C"},
        {&selCargo, "cdsFindCargo", "CODIGO", "SELECT NOME FROM CARGOS WHERE CODIGO = :C"},
    };
    for (const Busca& b : buscas) {
        const QString sql = QString::fromLatin1(b.sql);
        campos->adicionar(b.s->edit, b.s->nome, QString::fromLatin1(b.lista), QString::fromLatin1(b.coluna),
                          [this, sql](const QString& codigo) { return nomePor(sql, codigo); });
    }
    // The sector by its composite number: the search writes the number; the change below finds
    // the sector's code and names it.
    campos->adicionar(selSetor.edit, nullptr, QStringLiteral("cdsFindSetorNUM"), QStringLiteral("CODIGO"), {});
    // textChanged also fires when code writes the edit, so a number brought in by the search is
    // resolved just like a typed one. Clearing the edit clears both the hidden code and the name,
    // without a query.
    connect(selSetor.edit, &QLineEdit::textChanged, this, [this](const QString& t) {
        const QString codigo = t.trimmed().isEmpty() ? QString() : data::codigoSetorPorNumero(ctx(), t.trimmed());
        ESelSetor->setText(codigo);
        selSetor.nome->setText(codigo.isEmpty() ? QString()
                                                : nomePor(QStringLiteral("SELECT NOME FROM SETOR WHERE CODIGO = :C"), codigo));
    });
    for (Selecao* s : {&selFunc, &selOrgao, &selUO, &selSetor, &selFonte, &selLota, &selDepto, &selCargo}) {
        // findChildren returns the buttons in the order criarSelecao created them. Another push
        // button placed earlier on the page would shift these indexes and swap the actions.
        const QList<QPushButton*> botoes = s->lista->parentWidget()->findChildren<QPushButton*>();
        const bool setor = s == &selSetor;
        connect(botoes[0], &QPushButton::clicked, this, [this, s] { adicionar(*s); });
        connect(botoes[1], &QPushButton::clicked, this, [this, s, setor] {
            // Sectors: the entries go as one list in both views.
            for (QTreeWidgetItem* it : s->lista->selectedItems()) {
                if (setor) {
                    // The row must be read while the item is still in the tree; after the delete
                    // below it is gone and the matching row of LVSet could not be found.
                    const int i = s->lista->indexOfTopLevelItem(it);
                    delete LVSet->takeTopLevelItem(i);
                }
                delete it;
            }
        });
        connect(botoes[2], &QPushButton::clicked, this, [this, s, setor] {
            s->lista->clear();
            if (setor)
                LVSet->clear();
        });
    }

    auto* salvos = new QWidget;
    filtros->addTab(salvos, QStringLiteral("Filtros Salvos"));
    criarSalvos(salvos);

    // Shows either the basic or the advanced page, never both, and moves to the one now visible.
    // The saved filters page stays available in both modes.
    const auto aplicarAvanc = [this, basicos, avancados] {
        const bool a = CBF_AVANC->isChecked();
        filtros->setTabVisible(filtros->indexOf(avancados), a);
        filtros->setTabVisible(filtros->indexOf(basicos), !a);
        filtros->setCurrentWidget(a ? avancados : basicos);
    };
    connect(CBF_AVANC, &QCheckBox::toggled, this, aplicarAvanc);
    // toggled fires only on a change, so the starting state has to be applied by hand.
    aplicarAvanc();
}

// Adds the current code and name as a new row. Nothing is checked, so an empty edit or a repeated
// code also adds a row.
void TFrmGeradorSefip::adicionar(Selecao& s)
{
    const QString codigo = s.edit->text().trimmed();
    new QTreeWidgetItem(s.lista, {codigo, s.nome->text()});
    // Recognises the sectors by address, which works because callers pass the member itself. A
    // copy of selSetor would miss this branch and leave the two trees out of step.
    if (&s == &selSetor)
        new QTreeWidgetItem(LVSet, {ESelSetor->text().trimmed(), s.nome->text()});
}

// Builds the page of saved screens. A click on a row restores that screen at once, while the three
// buttons insert, overwrite or delete rows of RELATORIOS.
void TFrmGeradorSefip::criarSalvos(QWidget* p)
{
    auto* g = new QGridLayout(p);
    EdtTituloRel = novoEdit(p, "EdtTituloRel");
    EdtTituloRel->setText(QStringLiteral("RELATÓRIO DE FILTROS PERSONALIZADO"));
    // Upper-cases the title as it is typed. textEdited ignores changes made by setText, so the
    // handler does not call itself; setText does move the cursor to the end, hence the saved
    // position, without which typing in the middle of the title would jump.
    connect(EdtTituloRel, &QLineEdit::textEdited, this, [this](const QString& t) {
        const int pos = EdtTituloRel->cursorPosition();
        EdtTituloRel->setText(t.toUpper());
        EdtTituloRel->setCursorPosition(pos);
    });
    DBGRelSalvos = new QTableWidget(0, 2, p);
    DBGRelSalvos->setObjectName(QStringLiteral("DBGRelSalvos"));
    DBGRelSalvos->setHorizontalHeaderLabels({QStringLiteral("Código"), QStringLiteral("Nome")});
    DBGRelSalvos->horizontalHeader()->setStretchLastSection(true);
    DBGRelSalvos->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGRelSalvos->setSelectionMode(QAbstractItemView::SingleSelection);
    DBGRelSalvos->setEditTriggers(QAbstractItemView::NoEditTriggers);
    BTNInserirRpt = new QPushButton(QStringLiteral("&Inserir Filtros"), p);
    BTNAlterarRpt = new QPushButton(QStringLiteral("&Alterar Filtros"), p);
    BtnExcluirRpt = new QPushButton(QStringLiteral("Exc&luir Filtros"), p);
    BTNInserirRpt->setObjectName(QStringLiteral("BTNInserirRpt"));
    BTNAlterarRpt->setObjectName(QStringLiteral("BTNAlterarRpt"));
    BtnExcluirRpt->setObjectName(QStringLiteral("BtnExcluirRpt"));
    auto* lTitulo = new QLabel(QStringLiteral("Título para o relatório"), p);
    g->addWidget(lTitulo, 0, 0, 1, 3);
    g->addWidget(EdtTituloRel, 1, 0, 1, 3);
    g->addWidget(DBGRelSalvos, 2, 0, 1, 3);
    g->addWidget(BTNInserirRpt, 3, 0);
    g->addWidget(BTNAlterarRpt, 3, 1);
    g->addWidget(BtnExcluirRpt, 3, 2);
    connect(BTNInserirRpt, &QPushButton::clicked, this, &TFrmGeradorSefip::BTNInserirRptClick);
    connect(BTNAlterarRpt, &QPushButton::clicked, this, &TFrmGeradorSefip::BTNAlterarRptClick);
    connect(BtnExcluirRpt, &QPushButton::clicked, this, &TFrmGeradorSefip::BtnExcluirRptClick);
    connect(DBGRelSalvos, &QTableWidget::cellClicked, this, [this](int linha, int) { CarregarTelaSalva(linha); });
}

// Name lookup shared by the basic edits, the advanced selections and the sector handler. The query
// must name its parameter C and return NOME.
QString TFrmGeradorSefip::nomePor(const QString& sql, const QString& codigo) const
{
    try {
        return FuncaoGeral::FindBySql(ctx(), sql, {{QStringLiteral("C"), codigo}}, QStringLiteral("NOME"));
    } catch (const db::Error&) {
        return {};   // a code that is no number for an integer key names nothing
    }
}

void TFrmGeradorSefip::aviso(const QString& texto) const
{
    // The context's message sink comes first; a message box is only the fallback. The cast is
    // there because the box takes a non-const parent while this method is const.
    if (m_ctx.env.mensagens)
        m_ctx.env.mensagens->show(data::kAttentionTitle, texto, data::MessageSink::Icon::Information);
    else
        ui::MessageBoxSink(const_cast<TFrmGeradorSefip*>(this))
            .show(data::kAttentionTitle, texto, data::MessageSink::Icon::Information);
}

// When the context carries no permission callback, every action is allowed; otherwise the callback
// decides, given the form's code and the name of the right.
bool TFrmGeradorSefip::direito(const char* d) const
{
    return !m_ctx.checarpermissoes || m_ctx.checarpermissoes(kCodigo, QString::fromLatin1(d));
}

// ------------------------------------------------------------------ checks and run

void TFrmGeradorSefip::iniciarNaCompetenciaAberta()
{
    // The open competence's normal payroll of the entity in use: the declaration a clerk makes
    // after closing the month. The entity in use is the same as none chosen for the run.
    const QString comp = m_ctx.comp_aberta.trimmed();
    // Expects year and month as six characters: "202403" gives year 2024 and month 3, which is
    // index 2 in the combo. With any other length the form keeps its blank entity, year, type and
    // month.
    if (comp.size() != 6)
        return;
    const int mes = comp.mid(4, 2).toInt();
    // Text that is not a number converts to 0 and is turned away here too, so the index set below
    // always exists.
    if (mes < 1 || mes > 12)
        return;
    db::Query padrao(*m_ctx.tx, QStringLiteral("SELECT FIRST 1 CODIGO FROM ENTIDADE WHERE ENT_PADRAO = 'S' ORDER BY CODIGO"));
    padrao.execute();
    if (padrao.next()) {
        // The data is wrapped in the same type used when the list was filled. If no entity is
        // marked as default, or it is not found, the blank row stays current.
        const int i = CBBEntidades->findData(QVariant::fromValue<qlonglong>(padrao.value(0).toInt()));
        if (i >= 0)
            CBBEntidades->setCurrentIndex(i);
    }
    // The year must be in place before the month is chosen, since the month's signal runs
    // GroupBox2Exit, which reads both.
    EAno->setText(comp.left(4));
    CBBTIPOFOLHA->setCurrentIndex(0);
    // Choosing the month proposes the payment dates (GroupBox2Exit).
    CBMes_ref->setCurrentIndex(mes - 1);
}

// Stops at the first problem and announces it, so the user sees one message at a time. The order
// also matters to the code: the first day of the month can be built only once the year and month
// are known to be usable.
bool TFrmGeradorSefip::ValidadeForm()
{
    const QString ano = EAno->text().trimmed();
    if (!FuncaoGeral::AnoValido(ctx(), ano)) {
        aviso(QStringLiteral("Informe um ano válido."));
        return false;
    }
    if (CBMes_ref->currentIndex() < 0) {
        aviso(QStringLiteral("Informe o mês"));
        return false;
    }
    // Payment dates are compared with the first day of the competence. For March 2024 the limit is
    // 2024-03-01: that day passes, while 2024-02-29 is refused.
    const QDate inicio(ano.toInt(), CBMes_ref->currentIndex() + 1, 1);
    if (!dbDataFGTS->data().isValid() || dbDataFGTS->data() < inicio) {
        aviso(QStringLiteral("Data pag. FGTS Inválida"));
        return false;
    }
    if (!dbDataPS->data().isValid() || dbDataPS->data() < inicio) {
        aviso(QStringLiteral("Data pag. INSS Inválida"));
        return false;
    }
    if (deArquivo->text().trimmed().isEmpty()) {
        aviso(QStringLiteral("Informe o caminho do arquivo"));
        return false;
    }
    // A folder (SEFIP.RE goes into it) or a file in a folder that exists.
    const QFileInfo destino(deArquivo->text().trimmed());
    // The file itself need not exist, only its folder. A relative path is resolved against the
    // current directory.
    if (!destino.isDir() && !destino.absoluteDir().exists()) {
        aviso(QStringLiteral("O caminho do arquivo informado é inválido."));
        return false;
    }
    return true;
}

// Proposes the payment dates in the month after the competence, the 7th for FGTS and the 20th for
// INSS. Runs when the year edit is left and whenever the month changes.
void TFrmGeradorSefip::GroupBox2Exit()
{
    // A comparison of texts, not numbers, which gives the same order for years of four digits. An
    // empty year fails it, so nothing is proposed before both parts are filled.
    if (!(EAno->text() > QLatin1String("1899")) || CBMes_ref->currentIndex() < 0)
        return;
    // Year 2024 and "12 - Dezembro" give "202412"; with 202501 as the next competence the dates
    // become 2025-01-07 and 2025-01-20.
    const QString comp = EAno->text().trimmed() + CBMes_ref->currentText().left(2);
    QString seguinte;
    // A year CompInc cannot handle only means no proposal. The error is not shown here because
    // ValidadeForm checks the year when OK is pressed.
    try {
        seguinte = FuncaoGeral::CompInc(comp, 1);
    } catch (const std::exception&) {
        return;
    }
    const int ano = seguinte.left(4).toInt();
    const int mes = seguinte.mid(4, 2).toInt();
    // Only empty fields are filled, so a date typed by the user is never overwritten. For the same
    // reason a date proposed earlier stays when the month is changed later.
    if (dbDataFGTS->vazio())
        dbDataFGTS->setData(QDate(ano, mes, 7));
    if (dbDataPS->vazio())
        dbDataPS->setData(QDate(ano, mes, 20));
}

void TFrmGeradorSefip::CBBTIPOFOLHAChange()
{
    CBParcFinal->setVisible(CBBTIPOFOLHA->currentText().startsWith(QLatin1Char('D')));
}

// Copies the whole form into the structure the generator takes, without checking anything:
// BTNOKClick calls it only after ValidadeForm has passed. Several values are cut from the display
// texts of the combos, so changing those texts changes what is sent.
ParametrosSefip TFrmGeradorSefip::parametros() const
{
    ParametrosSefip p;
    p.ano = EAno->text().trimmed();
    p.mesForm = CBMes_ref->currentText().left(2);
    // With nothing chosen the text is empty and has no first character to read, so tipoFolha keeps
    // its default.
    if (CBBTIPOFOLHA->currentIndex() >= 0)
        p.tipoFolha = CBBTIPOFOLHA->currentText().at(0);
    p.parcelaFinal = CBParcFinal->isChecked();
    p.modalidade = CBModalidade->currentText().left(1);
    // "115 - RECOLHIMENTO..." yields the number 115.
    p.codRecolhimento = CBBCOD_REC->currentText().left(3).toInt();
    p.centralizacao = CBCodCentr->currentText().left(1);
    p.dataFgts = dbDataFGTS->data();
    p.dataInss = dbDataPS->data();
    const QFileInfo destino(deArquivo->text().trimmed());
    // For a folder only pasta is set and arquivo stays empty. For a file such as
    // "/dados/abril.re", pasta becomes "/dados" and arquivo the full path, so a name chosen by the
    // user is kept.
    if (destino.isDir() || deArquivo->text().trimmed().isEmpty()) {
        p.pasta = deArquivo->text().trimmed();
    } else {
        p.pasta = destino.absolutePath();
        p.arquivo = destino.absoluteFilePath();
    }
    p.salarioFamilia = CBFamilia->isChecked();
    p.salarioMaternidade = CBMaternidade->isChecked();
    p.naoInformar13 = CBDec->isChecked();
    p.informarDesligados = cbInformarDesligados->isChecked();
    p.autonomos = CBAutonomos->isChecked();
    p.exclusao = CBFuncExcluidos->isChecked();

    FiltroSefip& f = p.filtro;
    // Takes the code from the start of each marked item; " 3" or "3 " is trimmed to 3 before
    // conversion.
    for (int i = 0; i < CLBVinculo->count(); ++i)
        if (CLBVinculo->item(i)->checkState() == Qt::Checked)
            f.vinculos << CLBVinculo->item(i)->text().left(2).trimmed().toLongLong();
    if (CBBEntidades->currentIndex() > 0)
        f.entidade = CBBEntidades->currentData().toLongLong();
    // The basic values and the advanced lists are both copied whatever the mode; this flag travels
    // with them to tell which page was in use.
    f.avancado = CBF_AVANC->isChecked();
    f.funcionario = EFuncionario->text();
    f.matricula = EMatricula->text().trimmed();
    f.orgao = EOrg->text();
    f.lotacao = ELotacao->text();
    f.cargo = ECargo->text();
    f.depto = EDepto->text();
    f.setor = ESetor->text();
    f.fonte = Efonte->text();
    f.listaFunc = lista(selFunc);
    f.listaOrgao = lista(selOrgao);
    f.listaUO = lista(selUO);
    // The mode comes from the visible selection but the codes from LVSet, because the visible rows
    // hold composite numbers.
    f.listaSetor = lista(selSetor, LVSet);
    f.listaFonte = lista(selFonte);
    f.listaLota = lista(selLota);
    f.listaDepto = lista(selDepto);
    f.listaCargo = lista(selCargo);
    return p;
}

// Validates, generates, announces the result and shows the errors of a critical run. Exceptions
// end up as messages, after which the lines at the end make the form usable again.
void TFrmGeradorSefip::BTNOKClick()
{
    // The progress callback processes events, so a click can arrive while a run is still under
    // way. The flag turns it away, and the disabled button shows the user that the form is busy.
    if (m_rodando || !ValidadeForm())
        return;
    m_rodando = true;
    BTNOK->setEnabled(false);
    try {
        const ParametrosSefip p = parametros();
        // m_resultado is replaced only when the generator returns; if it throws, the result of the
        // previous run remains there.
        m_resultado = gerarSefip(*m_ctx.tx, p, [this](int posicao, int total) {
            // The maximum has to be set first, because QProgressBar ignores a value outside its
            // current range.
            GProg->setMaximum(total);
            GProg->setValue(posicao);
            Lprog->setText(QStringLiteral("Funcionário %1 de %2").arg(posicao).arg(total));
            // The generator runs on the interface thread, so without this the bar and the label
            // would not be repainted until the end.
            QApplication::processEvents();
            return true;
        });
        // Where the file went, as every other file the program writes says; a run that wrote no
        // file says so in its message and names no file.
        QString texto = m_resultado.mensagem;
        if (!m_resultado.arquivo.isEmpty())
            texto += QStringLiteral("\r\rArquivo gravado:\r%1").arg(QDir::toNativeSeparators(m_resultado.arquivo));
        aviso(texto);
        // A critical result opens the list of errors after the message. A handler in the context
        // takes the errors if there is one; otherwise the report is built from them and previewed
        // over this dialog.
        if (m_resultado.critica) {
            if (m_ctx.mostrarErros)
                m_ctx.mostrarErros(m_resultado.erros);
            else
                report::PreviewDialog::preview(
                    reports::TRptErrosSefip::definicao(data::entidadeRelatorio(ctx(), true)),
                    reports::TRptErrosSefip::dados(m_resultado.erros), this);
        }
    } catch (const data::FiltroBaseErro& e) {
        // Has its own handler, placed before the general one, because its text comes from
        // message() and needs no conversion from UTF-8.
        aviso(e.message());
    } catch (const std::exception& e) {
        aviso(QString::fromUtf8(e.what()));
    }
    BTNOK->setEnabled(true);
    m_rodando = false;
}

// ------------------------------------------------------------------ saved screens

void TFrmGeradorSefip::carregarTelasSalvas()
{
    // Starts from an empty grid, so the method can be called again after each insert, update or
    // delete. Rebuilding also drops the current row.
    DBGRelSalvos->setRowCount(0);
    // Both sides are compared in upper case, so rows saved with another spelling of the class name
    // are found too.
    db::Query q(*m_ctx.tx, QStringLiteral("SELECT ID, NOME FROM RELATORIOS WHERE UPPER(TELA) = :TELA ORDER BY ID"));
    q.bind(QStringLiteral("TELA"), kClasse.toUpper());
    q.execute();
    while (q.next()) {
        const int r = DBGRelSalvos->rowCount();
        DBGRelSalvos->insertRow(r);
        DBGRelSalvos->setItem(r, 0, new QTableWidgetItem(q.value(0).toString()));
        DBGRelSalvos->setItem(r, 1, new QTableWidgetItem(q.value(1).toString()));
    }
    // With no saved rows there is nothing to change or delete, so both buttons are switched off;
    // inserting stays possible.
    BTNAlterarRpt->setEnabled(DBGRelSalvos->rowCount() > 0);
    BtnExcluirRpt->setEnabled(DBGRelSalvos->rowCount() > 0);
}

// Stores the current filters, as a new row when id is 0 and over the row with that id otherwise.
// Returns true only after the commit.
bool TFrmGeradorSefip::salvarTela(std::int64_t id)
{
    const QString titulo = EdtTituloRel->text().trimmed();
    if (titulo.isEmpty()) {
        aviso(QStringLiteral("Informe o título do relatório."));
        return false;
    }
    const QString pasta = ui::telas::pastaTrabalho(m_ctx.env.root);
    try {
        // The screen goes through files: it is written into the working folder, packed from there
        // into one byte array and stored in ARQUIVO. The files are only an intermediate step and
        // are removed on success and on failure alike.
        ui::telas::escreverTela(this, pasta);
        const QByteArray arquivo = ui::telas::empacotarTela(pasta);
        if (id == 0) {
            // The generator supplies the new key inside the same transaction. If the insert then
            // fails, the number is lost and the sequence has a gap, which does no harm.
            id = m_ctx.tx->attachment().nextValue(*m_ctx.tx, QStringLiteral("GEN_RELATORIOS_ID"));
            m_ctx.tx->execute(QStringLiteral("INSERT INTO RELATORIOS (ID, TELA, NOME, ARQUIVO) VALUES (:ID, :TELA, :NOME, :ARQ)"),
                              {{QStringLiteral("ID"), id}, {QStringLiteral("TELA"), kClasse},
                               {QStringLiteral("NOME"), titulo.left(60)}, {QStringLiteral("ARQ"), arquivo}});
        } else {
            m_ctx.tx->execute(QStringLiteral("UPDATE RELATORIOS SET NOME = :NOME, TELA = :TELA, ARQUIVO = :ARQ WHERE ID = :ID"),
                              {{QStringLiteral("ID"), id}, {QStringLiteral("TELA"), kClasse},
                               {QStringLiteral("NOME"), titulo.left(60)}, {QStringLiteral("ARQ"), arquivo}});
        }
        // Makes the row permanent but keeps the transaction open, which the reload below and the
        // rest of the form go on using. Any other pending work on this shared transaction is
        // committed with it.
        m_ctx.tx->commitRetaining();
    } catch (const std::exception&) {
        // Undoes the pending changes and leaves the transaction usable, so the user can correct
        // the problem and try again in the same dialog.
        m_ctx.tx->rollbackRetaining();
        sys::deleteFilesIn(pasta);
        aviso(QStringLiteral("Erro ao tentar salvar o relatório."));
        return false;
    }
    sys::deleteFilesIn(pasta);
    carregarTelasSalvas();
    aviso(QStringLiteral("Relatório salvo com sucesso."));
    return true;
}

void TFrmGeradorSefip::BTNInserirRptClick()
{
    // Id 0 asks salvarTela for a new row.
    if (direito("INSERIR"))
        salvarTela(0);
}

void TFrmGeradorSefip::BTNAlterarRptClick()
{
    if (!direito("EDITAR"))
        return;
    // The current row is -1 when nothing was clicked since the grid was last loaded, so the user
    // must pick a row first. The item check also covers a row without a code cell.
    const int linha = DBGRelSalvos->currentRow();
    if (linha < 0 || !DBGRelSalvos->item(linha, 0)) {
        aviso(QStringLiteral("Não foram encontrados registros para serem alterados"));
        return;
    }
    // Overwrites the chosen row with the filters and title now on the form, not with those stored
    // earlier.
    salvarTela(DBGRelSalvos->item(linha, 0)->text().toLongLong());
}

// Checks the right, then the chosen row, and asks for confirmation before deleting. Unlike the
// change button, it simply returns when no row is current.
void TFrmGeradorSefip::BtnExcluirRptClick()
{
    if (!direito("EXCLUIR"))
        return;
    const int linha = DBGRelSalvos->currentRow();
    if (linha < 0 || !DBGRelSalvos->item(linha, 0))
        return;
    // The context may bring its own way of asking. Otherwise a message box version is created on
    // first use and kept in m_ownQuestion for later deletions.
    ui::IQuestion* pergunta = m_ctx.question;
    if (!pergunta) {
        if (!m_ownQuestion)
            m_ownQuestion = std::make_unique<ui::MessageBoxQuestion>(this);
        pergunta = m_ownQuestion.get();
    }
    if (!pergunta->askYesNo(data::kAppTitle, QStringLiteral("Deseja realmente excluir esse registro ?")))
        return;
    m_ctx.tx->execute(QStringLiteral("DELETE FROM RELATORIOS WHERE ID = :ID"),
                      {{QStringLiteral("ID"), DBGRelSalvos->item(linha, 0)->text().toLongLong()}});
    // Committed at once, so closing the dialog later cannot undo the deletion; the transaction
    // stays open for the reload.
    m_ctx.tx->commitRetaining();
    carregarTelasSalvas();
}

// Restores the filters stored in the clicked row. Returns false when the row has no code or no
// stored content, and otherwise whatever the restore reports.
bool TFrmGeradorSefip::CarregarTelaSalva(int linha)
{
    if (linha < 0 || !DBGRelSalvos->item(linha, 0))
        return false;
    // The content is read only on the click; the grid itself loads just ID and NOME, which keeps
    // the list light.
    const QByteArray arquivo = db::scalar(*m_ctx.tx, QStringLiteral("SELECT ARQUIVO FROM RELATORIOS WHERE ID = :ID"),
                                          {{QStringLiteral("ID"), DBGRelSalvos->item(linha, 0)->text().toLongLong()}})
                                   .toBytes();
    if (arquivo.isEmpty())
        return false;
    // The restore takes a reference to a sink, so one must exist even when the context has none;
    // the local message box serves then and lives until the call returns.
    data::MessageSink* sink = m_ctx.env.mensagens;
    ui::MessageBoxSink proprio(this);
    return ui::telas::restaurarTela(this, arquivo, ui::telas::pastaTrabalho(m_ctx.env.root), sink ? *sink : proprio);
}

} // namespace federal::forms
