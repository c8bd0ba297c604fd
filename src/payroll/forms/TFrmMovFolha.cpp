/*
 * Runs bulk maintenance of the payroll in two dialogs. The first turns its fields into a filter,
 * refuses bad amounts or an empty result, and opens the second with the bonds selected. The second
 * holds them in two vectors, origin and destination, each mirrored row by row in a grid, and runs
 * one operation, '1' to '6', over the destination. Typed quantities and values live in the grid
 * until lerGradeDestino copies them back, so that call must come before the vector is read or the
 * grid refilled. Questions and checks come before the run, which reports progress through a
 * callback that also lets the user cancel.
 */
#include "payroll/forms/TFrmMovFolha.h"

#include "payroll/ManutencaoProventos.h"

#include "data/AppErrors.h"
#include "data/FiltroBase.h"
#include "data/TDm.h"
#include "data/TDmPesquisa.h"
#include "leave/forms/TFrmInsereFerias.h"
#include "ui/ProgressWindow.h"
#include "ui/PainelFiltros.h"
#include "ui/TFrmPesquisa.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace payroll::forms {

namespace {

const QString kTituloAtencaoMov = QStringLiteral("Atenção");

// The first two characters are data as well as text: mesDeMov turns "03 - Março" into 3, and
// operacao() passes on "03" as a string. A change to the layout of these lines has to keep the two
// digits in front.
const char* const kMesesMov[] = {"01 - Janeiro", "02 - Fevereiro", "03 - Março",    "04 - Abril",
                              "05 - Maio",    "06 - Junho",     "07 - Julho",    "08 - Agosto",
                              "09 - Setembro", "10 - Outubro",  "11 - Novembro", "12 - Dezembro"};

// With vazia the list begins with an empty line, which lets the user take back a month already
// chosen; mesDeMov reads that line as 0. Without it, a chosen month can be changed but not
// emptied.
void mesesMov(QComboBox* c, bool vazia)
{
    if (vazia)
        c->addItem(QString());
    for (const char* m : kMesesMov)
        c->addItem(QString::fromUtf8(m));
    // Adding the first item to an empty combo box makes Qt select it, so without this reset
    // January, or the empty line, would start out as chosen.
    c->setCurrentIndex(-1);
}

// The month of a month list's line; 0 for none or the empty line.
int mesDeMov(const QComboBox* c) { return c->currentText().left(2).toInt(); }

// A value typed in Brazilian form ("1.234,56" or "1234,56"); none when it is no number.
std::optional<sys::Currency> moedaMov(const QString& texto)
{
    QString t = texto.trimmed();
    // An empty field counts as zero and not as an error, so callers that must tell "nothing typed"
    // from "0" have to test the text themselves, as destino() does.
    if (t.isEmpty())
        return sys::Currency();
    // Dots are dropped only when there is a comma: "1.234,56" becomes "1234,56", while "1234.56"
    // and "1.234" reach the parser with their dot in place.
    if (t.contains(QLatin1Char(',')))
        t.remove(QLatin1Char('.'));
    return sys::Currency::parse(t);
}


// The whole line, number and description, is handed to the operation as the leave type, because
// operacao() takes the current text. Rewording a line therefore changes the value passed on, not
// just what is shown.
const char* const kTiposAfast[] = {
    "01 - SEM OBSERVAÇÃO.", "02 - FÉRIAS", "03 - LICENÇA INSS", "04 - LICENÇA MATERNIDADE",
    "05 - LICENÇA TRATAMENTO DE SAUDE", "06 - LICENÇA ACOMPANHAMENTO DO CONJUJE", "07 - LICENÇA DOENÇA EM FAMILIA",
    "08 - LICENÇA MEDICA", "09 - LICENÇA SEM VENCIMENTO/REMUNERACAO", "10 - LICENÇA INTERESSE PARTICULAR",
    "11 - LICENÇA PREMIO", "12 - LICENÇA MANDATO ELETIVO", "13 - LICENÇA SERVICO MILITAR", "14 - AFASTAMENTO",
    "15 - AUXILIO DOENCA", "16 - AFASTAMENTO APOSENTADORIA", "17 - LICENÇA REMUNERADA",
    "18 - AFASTAMENTO POR VACANCIA", "19 - SEM PROCESSAMENTO", "20 - CEDIDO"};

// Pairs a movement code with its line in the list. The code is kept apart because it can't be cut
// from the text by a fixed width: "R" has one letter, "O1" has two, and the line for "Q1" has no
// space before its dash.
struct CodigoMov
{
    const char* codigo;
    const char* linha;
};
const CodigoMov kMovAfa[] = {
    {"O1", "O1 - Afastamento temporário por motivo de acidente do trabalho, por período superior a 15 dias."},
    {"O2", "O2 - Novo afastamento temporário em decorrência do mesmo acidente do trabalho."},
    {"O3", "O3 - Afastamento temporário por motivo de acidente do trabalho, por período igual ou inferior a 15 dias."},
    {"P1", "P1 - Afastamento temporário por motivo de doença, por período superior a 15 dias."},
    {"P2", "P2 - Novo afastamento temporário em decorrência da mesma doença, dentro de 60 dias contados da cessação do "
           "afastamento anterior."},
    {"P3", "P3 - Afastamento temporário por motivo de doença, por período igual ou inferior a 15 dias."},
    {"Q1", "Q1- Afastamento temporário por motivo de licença-maternidade (120 dias)."},
    {"Q2", "Q2 - Prorrogação do afastamento temporário por motivo de licença-maternidade."},
    {"Q3", "Q3 - Afastamento temporário por motivo de aborto não criminoso."},
    {"Q4", "Q4 - Afastamento temporário por motivo de licença-maternidade decorrente de adoção ou guarda judicial de "
           "criança até (um) ano de idade (120 dias)."},
    {"Q5", "Q5 - Afastamento temporário por motivo de licença-maternidade decorrente de adoção ou guarda judicial de "
           "criança a partir de 1(um) ano até 4(quatro) anos de idade (60 dias)."},
    {"Q6", "Q6 - Afastamento temporário por motivo de licença-maternidade decorrente de adoção ou guarda judicial de "
           "criança de 4 (quatro) até 8 (oito) anos de idade (30 dias)."},
    {"R", "R - Afastamento temporário para prestar serviço militar."},
    {"X", "X - Licença sem vencimentos."},
    {"Y", "Y - Outros motivos de afastamento temporário."},
};
const CodigoMov kMovRet[] = {
    {"Z1", "Z1 - Retorno de afastamento temporário por motivo de licença-maternidade;"},
    {"Z2", "Z2 - Retorno de afastamento temporário por motivo de acidente do trabalho;"},
    {"Z3", "Z3 - Retorno de novo afastamento temporário em decorrência do mesmo acidente do trabalho."},
    {"Z4", "Z4 - Retorno de afastamento temporário por motivo de prestação de serviço militar."},
    {"Z5", "Z5 - Outros retornos de afastamento temporário e/ou licença."},
    {"Z6", "Z6 - Retorno de afastamento temporário por motivo de acidente do trabalho, por período igual ou inferior a "
           "15 dias."},
};

// Fills the list from the half-open range [inicio, fim), showing the line and storing the code as
// item data, from which operacao() reads it. With nothing chosen the data is an invalid variant,
// which reads as an empty code.
void codigosMov(QComboBox* c, const CodigoMov* inicio, const CodigoMov* fim)
{
    for (const CodigoMov* m = inicio; m != fim; ++m)
        c->addItem(QString::fromUtf8(m->linha), QString::fromLatin1(m->codigo));
    c->setCurrentIndex(-1);
}

QPushButton* botaoMov(const char* texto, const char* nome, QWidget* pai)
{
    auto* b = new QPushButton(QString::fromUtf8(texto), pai);
    b->setObjectName(QString::fromLatin1(nome));
    return b;
}

} // namespace

// ================================================================== the filter

TFrmFiltroMovFolha::TFrmFiltroMovFolha(MovFolhaContext contexto, QWidget* parent)
    : QDialog(parent), m_ctx(std::move(contexto))
{
    setObjectName(QStringLiteral("FrmFiltroMovFolha"));
    setWindowTitle(QStringLiteral("Manutenção da Folha"));
    // The message box is made only when the caller supplied no way to ask. The member owns it and
    // the context merely points to it; the operation form gets a copy of that context, so this
    // dialog has to outlive the form, which it does because the form is a local of BTNOK1Click.
    if (!m_ctx.pergunta) {
        m_perguntaPadrao = std::make_unique<ui::MessageBoxQuestion>(this);
        m_ctx.pergunta = m_perguntaPadrao.get();
    }
    auto* raiz = new QVBoxLayout(this);

    auto* topo = new QGridLayout;
    topo->addWidget(new QLabel(QStringLiteral("Selecione o Movimento"), this), 0, 0);
    CBBMov = new QComboBox(this);
    CBBMov->setObjectName(QStringLiteral("CBBMov"));
    CBBMov->addItems({QStringLiteral("1 - Excluir Evento"), QStringLiteral("2 - Incluir Evento"),
                      QStringLiteral("3 - Excluir Funcionário"), QStringLiteral("4 - Recalcular"),
                      QStringLiteral("5 - Alterar Evento"), QStringLiteral("6 - Afastar Funcionários")});
    // No movement is preselected, so the user has to choose one; until then filtro() leaves the
    // operation at its default.
    CBBMov->setCurrentIndex(-1);
    topo->addWidget(CBBMov, 0, 1);
    topo->addWidget(new QLabel(QStringLiteral("Tipo de Folha"), this), 1, 0);
    CBBTIPOFOLHA = new QComboBox(this);
    CBBTIPOFOLHA->setObjectName(QStringLiteral("CBBTIPOFOLHA"));
    topo->addWidget(CBBTIPOFOLHA, 1, 1);
    CBTipoParcela = new QCheckBox(QStringLiteral("Parcela Final ?"), this);
    CBTipoParcela->setObjectName(QStringLiteral("CBTipoParcela"));
    // Shown only while the payroll type chosen begins with 'D'; the currentIndexChanged handler
    // below keeps it in step. Hiding it does not untick it, which filtro() allows for.
    CBTipoParcela->setVisible(false);
    topo->addWidget(CBTipoParcela, 1, 2);
    raiz->addLayout(topo);

    auto* meio = new QHBoxLayout;
    auto* gFiltros = new QGroupBox(QStringLiteral(" Filtros (Nos campos abaixo use F2 para pesquisar) "), this);
    auto* lFiltros = new QGridLayout(gFiltros);
    m_painel = new ui::PainelFiltros(this, ui::pesquisaPadrao(m_ctx.pesquisar, m_ctx.pesquisas, this, m_ctx.sqlEnv),
                                     m_ctx.errorHandler);
    using ui::Cadastro;
    const FuncaoGeral::DbCtx dbc = ctx();
    const auto k = [&dbc](Cadastro c, QLineEdit** e, const char* n) { return ui::campoCadastro(c, e, n, dbc); };
    // The name lookup is taken out of a first descriptor so that it can be wrapped below: the
    // typed registration passes through matriculaSete before the search, and the name is looked up
    // for the same normalized form that filtro() sends.
    const ui::NomeDoCodigo nomeVinculo = ui::campoCadastro(Cadastro::Vinculo, &EFunc, "EFunc", dbc).nomeDe;
    // The two number fields have no name lookup of their own; they serve to fill the code fields
    // EOrg and ESetor through the handlers further down. ECComiss searches the same register as
    // EdtCargo and differs in its title and in the filter member it fills.
    m_painel->colocarCampos(
        {k(Cadastro::Vinculo, &EFunc, "EFunc").nomePor([nomeVinculo](const QString& m) { return nomeVinculo(data::matriculaSete(m)); }),
         k(Cadastro::Orgao, &EOrg, "EOrg"), {&ENUM_ORGAO, "ENUM_ORGAO", "Órgão", "cdsFindOrgaoNUM", "NUM_ORGAO", {}},
         k(Cadastro::Setor, &ESetor, "ESetor"), {&ENUM_SETOR, "ENUM_SETOR", "Setor", "cdsFindSetorNUM", "NUM_SETOR", {}},
         k(Cadastro::Lotacao, &EdtLotacao, "EdtLotacao"), k(Cadastro::Depto, &EDepto, "EDepto"),
         k(Cadastro::Cargo, &EdtCargo, "EdtCargo"), k(Cadastro::Cargo, &ECComiss, "ECComiss").titulado("C. Comiss"),
         k(Cadastro::Fonte, &EFonte, "EFonte"),
         // emptying the event leaves the last name shown
         {&Eeve, "Eeve", "Evento", "cdsFindProventos", "CODIGO", k(Cadastro::Evento, &Eeve, "Eeve").nomeDe, true},
         k(Cadastro::NivelSalarial, &ENivSal, "ENivSal").titulado("Nív. Sal.")},
        lFiltros, 0, gFiltros);
    lFiltros->setColumnStretch(2, 1);
    meio->addWidget(gFiltros, 2);

    auto* gVinc = m_painel->criarVinculos(QStringLiteral("Selecione os Vínculos "), QStringLiteral("ComboBox1"), this);
    ComboBox1 = m_painel->marcar();
    CLBVinculo = m_painel->vinculos();
    meio->addWidget(gVinc, 1);
    raiz->addLayout(meio);

    auto* gSal = new QGridLayout;
    gSal->addWidget(new QLabel(QStringLiteral("Salário Mínimo"), this), 0, 0);
    CESal1 = new QLineEdit(QStringLiteral("0,00"), this);
    CESal1->setObjectName(QStringLiteral("CESal1"));
    gSal->addWidget(CESal1, 0, 1);
    gSal->addWidget(new QLabel(QStringLiteral("Salário Máximo"), this), 0, 2);
    CESal2 = new QLineEdit(QStringLiteral("0,00"), this);
    CESal2->setObjectName(QStringLiteral("CESal2"));
    gSal->addWidget(CESal2, 0, 3);
    gSal->addWidget(new QLabel(QStringLiteral("Tipo de Salário"), this), 0, 4);
    CBBSalBruto = new QComboBox(this);
    CBBSalBruto->setObjectName(QStringLiteral("CBBSalBruto"));
    CBBSalBruto->addItems({QStringLiteral("1 - Salário Bruto"), QStringLiteral("2 - Salário Líquido"),
                           QStringLiteral("3 - Remuneração"), QStringLiteral("4 - Sal. Base")});
    CBBSalBruto->setCurrentIndex(-1);
    gSal->addWidget(CBBSalBruto, 0, 5);
    raiz->addLayout(gSal);

    auto* datas = new QHBoxLayout;
    auto* gAdm = new QGroupBox(QStringLiteral(" Filtragem por mês de Admissão"), this);
    auto* lAdm = new QGridLayout(gAdm);
    CBBMesIni = new QComboBox(gAdm);
    CBBMesIni->setObjectName(QStringLiteral("CBBMesIni"));
    CBBMesFim = new QComboBox(gAdm);
    CBBMesFim->setObjectName(QStringLiteral("CBBMesFim"));
    edtAno = new QLineEdit(gAdm);
    edtAno->setObjectName(QStringLiteral("edtAno"));
    // Accepts nothing up to four digits, so the year may be left empty or incomplete; filtro()
    // passes the text on as it stands.
    edtAno->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("\\d{0,4}")), edtAno));
    lAdm->addWidget(new QLabel(QStringLiteral("Mês Inicial"), gAdm), 0, 0);
    lAdm->addWidget(CBBMesIni, 1, 0);
    lAdm->addWidget(new QLabel(QStringLiteral("Mês Final"), gAdm), 0, 1);
    lAdm->addWidget(CBBMesFim, 1, 1);
    lAdm->addWidget(new QLabel(QStringLiteral("Ano"), gAdm), 0, 2);
    lAdm->addWidget(edtAno, 1, 2);
    datas->addWidget(gAdm);
    auto* gNasc = new QGroupBox(QStringLiteral("Nascidos em"), this);
    auto* lNasc = new QVBoxLayout(gNasc);
    CBBMesNasc = new QComboBox(gNasc);
    CBBMesNasc->setObjectName(QStringLiteral("CBBMesNasc"));
    lNasc->addWidget(new QLabel(QStringLiteral("Mês"), gNasc));
    lNasc->addWidget(CBBMesNasc);
    datas->addWidget(gNasc);
    auto* gCH = new QGroupBox(QStringLiteral(" Carga Horária"), this);
    auto* lCH = new QVBoxLayout(gCH);
    ECH = new QLineEdit(gCH);
    ECH->setObjectName(QStringLiteral("ECH"));
    lCH->addWidget(ECH);
    datas->addWidget(gCH);
    auto* gDes = new QGroupBox(QStringLiteral(" Filtragem por mês de Desligamento "), this);
    auto* lDes = new QGridLayout(gDes);
    CBBMesIniDeslig = new QComboBox(gDes);
    CBBMesIniDeslig->setObjectName(QStringLiteral("CBBMesIniDeslig"));
    CBBMesFimDeslig = new QComboBox(gDes);
    CBBMesFimDeslig->setObjectName(QStringLiteral("CBBMesFimDeslig"));
    lDes->addWidget(new QLabel(QStringLiteral("Mês Inicial"), gDes), 0, 0);
    lDes->addWidget(CBBMesIniDeslig, 1, 0);
    lDes->addWidget(new QLabel(QStringLiteral("Mês Final"), gDes), 0, 1);
    lDes->addWidget(CBBMesFimDeslig, 1, 1);
    datas->addWidget(gDes);
    raiz->addLayout(datas);
    for (QComboBox* c : {CBBMesIni, CBBMesFim, CBBMesNasc, CBBMesIniDeslig, CBBMesFimDeslig})
        mesesMov(c, true);

    CBFuncVincNormal =
        new QCheckBox(QStringLiteral("Somente funcionários readmitidos com o mesmo vínculo na última folha"), this);
    CBFuncVincNormal->setObjectName(QStringLiteral("CBFuncVincNormal"));
    CBFuncFol = new QCheckBox(QStringLiteral("Funcionários da Folha Selecionada"), this);
    CBFuncFol->setObjectName(QStringLiteral("CBFuncFol"));
    // Ticked from the start, so the selection asks for the people of the chosen payroll unless the
    // user unticks it.
    CBFuncFol->setChecked(true);
    CBFuncAno = new QCheckBox(QStringLiteral("Func. c/remuneração neste ano."), this);
    CBFuncAno->setObjectName(QStringLiteral("CBFuncAno"));
    CBInativos = new QCheckBox(QStringLiteral("Incluir Inativos"), this);
    CBInativos->setObjectName(QStringLiteral("CBInativos"));
    auto* caixas = new QGridLayout;
    caixas->addWidget(CBFuncVincNormal, 0, 0, 1, 2);
    caixas->addWidget(CBFuncFol, 1, 0);
    caixas->addWidget(CBFuncAno, 1, 1);
    caixas->addWidget(CBInativos, 2, 0);
    raiz->addLayout(caixas);

    auto* botoes = new QHBoxLayout;
    BtnOK = botaoMov("&OK", "BtnOK", this);
    botoes->addStretch(1);
    botoes->addWidget(BtnOK);
    raiz->addLayout(botoes);

    // Rewrites the field in its normalized form once the user leaves it. filtro() normalizes
    // again, so the selection does not depend on this handler having run.
    connect(EFunc, &QLineEdit::editingFinished, this, [this] { EFunc->setText(data::matriculaSete(EFunc->text().trimmed())); });
    // filtro() reads EOrg and not the number, so each change here has to be translated at once. If
    // several organs share the number, the lowest code is taken; an unknown or emptied number
    // clears EOrg, so that no code from an earlier number lingers in the filter.
    connect(ENUM_ORGAO, &QLineEdit::textChanged, this, [this](const QString& t) {
        ui::runGuarded(
            [&] {
                const QString n = t.trimmed();
                const db::Value v = n.isEmpty() ? db::Value()
                                                : db::scalar(ctx().tx,
                                                             QStringLiteral("SELECT FIRST 1 CODIGO FROM ORGAO WHERE "
                                                                            "NUM_ORGAO = :N ORDER BY CODIGO"),
                                                             {{QStringLiteral("N"), n}});
                EOrg->setText(v.isNull() ? QString() : v.toString().trimmed());
            },
            m_ctx.errorHandler);
    });
    // The same translation for the sector: emptying the number clears the code, and otherwise
    // codigoSetorPorNumero supplies it.
    connect(ENUM_SETOR, &QLineEdit::textChanged, this, [this](const QString& t) {
        ui::runGuarded([&] { ESetor->setText(t.trimmed().isEmpty() ? QString() : data::codigoSetorPorNumero(ctx(), t.trimmed())); },
                       m_ctx.errorHandler);
    });
    connect(CBBTIPOFOLHA, &QComboBox::currentIndexChanged, this, [this] { CBTipoParcela->setVisible(decimoEscolhido()); });
    // Choosing any line of a dismissal-month list, the empty one too, switches to the register-based selection.
    for (QComboBox* c : {CBBMesIniDeslig, CBBMesFimDeslig})
        connect(c, &QComboBox::activated, this, [this] { m_desligamento = true; });
    connect(BtnOK, &QPushButton::clicked, this, &TFrmFiltroMovFolha::BTNOK1Click);

    // Loading is guarded so that a database error goes to the error handler instead of escaping
    // from the constructor. The widgets and connections already exist by then, so the steps that
    // did not run leave their lists unfilled.
    ui::runGuarded(
        [&] {
            if (m_ctx.nomeform)
                *m_ctx.nomeform = QStringLiteral("FILTROMOVFOLHA");
            const FuncaoGeral::DbCtx c = ctx();
            // A system parameter decides whether organs and sectors are entered by number or by
            // code: "1" shows the number fields and hides the code fields, other values do the
            // reverse. A hidden code field stays in use, since the number handlers write into it
            // and filtro() reads it.
            const bool numerado =
                db::scalar(c.tx, QStringLiteral("SELECT FIRST 1 REL_ORG_UO_FON_SET FROM PARAMS_SYSTEM")).toString().trimmed()
                == QLatin1String("1");
            for (auto [codigo, numero] : {std::pair{EOrg, ENUM_ORGAO}, std::pair{ESetor, ENUM_SETOR}}) {
                m_painel->mostrarCampo(codigo, !numerado);
                m_painel->mostrarCampo(numero, numerado);
            }
            // Must run before the user can pick a type. The value is stored as item data, but this
            // dialog works from the text: its first letter is the type, and a leading 'D' brings
            // up the final-instalment box.
            for (const FuncaoGeral::ItemTipoFolha& i : FuncaoGeral::carregaCBBTipofolha(c))
                CBBTIPOFOLHA->addItem(i.texto, i.valor);
            m_painel->carregarVinculos(c.tx);
        },
        m_ctx.errorHandler);
}

FuncaoGeral::DbCtx TFrmFiltroMovFolha::ctx() const { return FuncaoGeral::ContextoDe(*m_ctx.dm, nullptr, m_ctx.sqlEnv); }

bool TFrmFiltroMovFolha::decimoEscolhido() const { return CBBTIPOFOLHA->currentText().startsWith(QLatin1Char('D')); }

QString TFrmFiltroMovFolha::nomeDe(QLineEdit* campo) const { return m_painel->nomeDe(campo); }

// Enter goes to the next control, unless OK has the focus. Without this, QDialog would press its
// default button on Enter, and the first Enter in a field would start the selection.
void TFrmFiltroMovFolha::keyPressEvent(QKeyEvent* e)
{
    if ((e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) && focusWidget() != BtnOK) {
        focusNextChild();
        return;
    }
    QDialog::keyPressEvent(e);
}

// Takes a snapshot of the widgets and refuses nothing. An amount that is no number silently
// becomes zero here, which is why BTNOK1Click checks both salary fields before calling it.
FiltroManutencaoMassa TFrmFiltroMovFolha::filtro() const
{
    FiltroManutencaoMassa f;
    // The digit in front of the line is the operation: "4 - Recalcular" gives '4'. The test is
    // needed because with no line chosen the text is empty and has no first character to take.
    if (CBBMov->currentIndex() >= 0)
        f.operacao = CBBMov->currentText().at(0);
    f.tipo = CBBTIPOFOLHA->currentText().left(1).trimmed();
    f.linhaDecimo = decimoEscolhido();
    // The box keeps its tick while hidden. Someone who ticks it and then switches to a type
    // without the leading 'D' would otherwise still send a final instalment.
    f.parcelaFinal = f.linhaDecimo && CBTipoParcela->isChecked();
    f.escolhas.vinculos = m_painel->vinculosMarcados();
    f.escolhas.matricula = data::matriculaSete(EFunc->text().trimmed());
    f.escolhas.orgao = EOrg->text().trimmed();
    f.escolhas.setor = ESetor->text().trimmed();
    f.escolhas.lotacao = EdtLotacao->text().trimmed();
    f.escolhas.depto = EDepto->text().trimmed();
    f.escolhas.cargo = EdtCargo->text().trimmed();
    f.escolhas.fonte = EFonte->text().trimmed();
    f.funcao = ECComiss->text().trimmed();
    f.evento = Eeve->text().trimmed();
    f.nivSal = ENivSal->text().trimmed();
    f.horas = ECH->text().trimmed();
    // The index is shifted so that 0 means no salary type: nothing chosen is -1 and gives 0, while
    // "3 - Remuneração" is index 2 and gives 3, the number shown on its line. The lines must stay
    // in numeric order for this to hold.
    f.tipoSalario = CBBSalBruto->currentIndex() + 1;
    f.salarioMinimo = moedaMov(CESal1->text()).value_or(sys::Currency());
    f.salarioMaximo = moedaMov(CESal2->text()).value_or(sys::Currency());
    f.mesAdmissaoIni = mesDeMov(CBBMesIni);
    f.mesAdmissaoFim = mesDeMov(CBBMesFim);
    f.anoAdmissao = edtAno->text().trimmed();
    f.mesNascimento = mesDeMov(CBBMesNasc);
    f.listaDesligamento = m_desligamento;
    f.mesDesligIni = mesDeMov(CBBMesIniDeslig);
    f.mesDesligFim = mesDeMov(CBBMesFimDeslig);
    f.readmitidos = CBFuncVincNormal->isChecked();
    f.daFolha = CBFuncFol->isChecked();
    f.remuneracaoNoAno = CBFuncAno->isChecked();
    f.inativos = CBInativos->isChecked();
    return f;
}

// Goes from the typed criteria to the operation form: amounts, refusal rules, selection, empty
// result, form. Each return leaves just the guarded lambda, so after a message the dialog stays
// open with its fields intact and the user can correct them.
void TFrmFiltroMovFolha::BTNOK1Click()
{
    ui::runGuarded(
        [&] {
            // Must come before filtro(), which would turn an unreadable amount into zero and so
            // select with a salary limit the user did not type. An empty field passes and counts
            // as zero.
            for (QLineEdit* e : {CESal1, CESal2})
                if (!moedaMov(e->text())) {
                    m_ctx.mensagens->show(kTituloAtencaoMov,
                                          QStringLiteral("O valor \"%1\" não é válido.").arg(e->text().trimmed()),
                                          data::MessageSink::Icon::Error);
                    return;
                }
            db::Transaction& tx = m_ctx.dm->VADIravid;
            const FiltroManutencaoMassa f = filtro();
            if (const auto recusa = recusaSelecao(tx, f)) {
                m_ctx.mensagens->show(kTituloAtencaoMov, *recusa, data::MessageSink::Icon::Error);
                return;
            }
            SelecaoMassa s;
            // A filter error is shown as a message of this dialog; other exceptions go on to
            // runGuarded and its error handler.
            try {
                s = selecionarManutencaoMassa(tx, f);
            } catch (const data::FiltroBaseErro& e) {
                m_ctx.mensagens->show(kTituloAtencaoMov, e.message(), data::MessageSink::Icon::Error);
                return;
            }
            if (s.vinculos.empty()) {
                m_ctx.mensagens->show(kTituloAtencaoMov, QStringLiteral("Essa consulta não retornou nenhum registro."),
                                      data::MessageSink::Icon::Information);
                return;
            }
            // The caller's form name follows the form in front: it changes to the operation form
            // while that one is open and is set back below when it returns.
            if (m_ctx.nomeform)
                *m_ctx.nomeform = QStringLiteral("MOVFOLHA");
            // The form lives on the stack for the length of this call, so whoever opens it through
            // abrirOperacao must be finished with it on return. It gets the selected bonds, and
            // the two thirteenth-type flags condensed into one mark by marcaDecimo.
            TFrmMovFolha operacao(m_ctx, f.operacao, f.tipo, marcaDecimo(f.linhaDecimo, f.parcelaFinal), s.vinculos, this);
            if (m_ctx.abrirOperacao)
                m_ctx.abrirOperacao(operacao);
            else
                operacao.exec();
            if (m_ctx.nomeform)
                *m_ctx.nomeform = QStringLiteral("FILTROMOVFOLHA");
        },
        m_ctx.errorHandler);
}

// ================================================================== the operation

TFrmMovFolha::TFrmMovFolha(MovFolhaContext contexto, QChar operacao, QString tipo, QChar marcaDecimo,
                           const std::vector<VinculoMassa>& vinculos, QWidget* parent)
    : QDialog(parent), m_ctx(std::move(contexto)), m_operacao(operacao), m_tipo(std::move(tipo)), m_marcaDecimo(marcaDecimo)
{
    setObjectName(QStringLiteral("FrmMovFolha"));
    setWindowTitle(QStringLiteral("Manutenção da Folha"));
    // The context was taken by value, so only this form's copy loses the hook; the filter keeps
    // its own and can open further operations through it.
    m_ctx.abrirOperacao = {};
    // A form opened by the filter already finds a way to ask in its context; the box is made here
    // when the form is created directly without one.
    if (!m_ctx.pergunta) {
        m_perguntaPadrao = std::make_unique<ui::MessageBoxQuestion>(this);
        m_ctx.pergunta = m_perguntaPadrao.get();
    }
    auto* raiz = new QVBoxLayout(this);
    LTmov = new QLabel(QStringLiteral("Tipo de Movimento:"), this);
    LTmov->setObjectName(QStringLiteral("LTmov"));
    raiz->addWidget(LTmov);

    // Event, quantity and value.
    auto* dados = new QHBoxLayout;
    auto* lEvento = new QLabel(QStringLiteral("Evento - F2 para Pesquisar"), this);
    Eprov = new QLineEdit(this);
    Eprov->setObjectName(QStringLiteral("Eprov"));
    Eprov->installEventFilter(this);
    LNomeEvento = new QLabel(this);
    LNomeEvento->setObjectName(QStringLiteral("LNomeEvento"));
    auto* lQtde = new QLabel(QStringLiteral("Qtde"), this);
    EQtde = new QLineEdit(QStringLiteral("1"), this);
    EQtde->setObjectName(QStringLiteral("EQtde"));
    auto* lValor = new QLabel(QStringLiteral("Valor"), this);
    EValor = new QLineEdit(QStringLiteral("0"), this);
    EValor->setObjectName(QStringLiteral("EValor"));
    const QString dica = QStringLiteral("Informar quando o valor for igual para todos, em caso de preenchimento, \n"
                                        "os valores digitados na tabela abaixo serão desconsiderados.");
    // The pattern admits digits and commas, so neither a minus sign nor a thousands dot can be
    // typed. It also accepts an empty text, which lets editingFinished fire on an emptied field so
    // that the handlers below can put the 1 or the 0 back.
    for (QLineEdit* e : {EQtde, EValor}) {
        e->setToolTip(dica);
        e->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9,]*")), e));
    }
    connect(EQtde, &QLineEdit::editingFinished, this, [this] {
        if (EQtde->text().isEmpty())
            EQtde->setText(QStringLiteral("1"));
    });
    connect(EValor, &QLineEdit::editingFinished, this, [this] {
        if (EValor->text().isEmpty())
            EValor->setText(QStringLiteral("0"));
    });
    // Reacts to changes made in code as well as to typing, so the code set by the F2 search also
    // brings up its name. When ParamInteiro gives null, no query is made; then, as for a code
    // without a name, the label is cleared.
    connect(Eprov, &QLineEdit::textChanged, this, [this](const QString& t) {
        ui::runGuarded(
            [&] {
                const db::Value c = FuncaoGeral::ParamInteiro(t.trimmed());
                const db::Value v = c.isNull() ? db::Value()
                                               : db::scalar(m_ctx.dm->VADIravid,
                                                            QStringLiteral("SELECT NOME FROM PROVENTOS WHERE CODIGO = :C"),
                                                            {{QStringLiteral("C"), c}});
                LNomeEvento->setText(v.isNull() ? QString() : v.toString().trimmed());
            },
            m_ctx.errorHandler);
    });
    dados->addWidget(lEvento);
    dados->addWidget(Eprov);
    dados->addWidget(LNomeEvento, 1);
    dados->addWidget(lQtde);
    dados->addWidget(EQtde);
    dados->addWidget(lValor);
    dados->addWidget(EValor);
    raiz->addLayout(dados);

    // The leave panel.
    PAfastamento = new QGroupBox(QStringLiteral("Dados do afastamento"), this);
    PAfastamento->setObjectName(QStringLiteral("PAfastamento"));
    auto* lAfa = new QGridLayout(PAfastamento);
    deIniAfa = new QDateEdit(PAfastamento);
    deIniAfa->setObjectName(QStringLiteral("deIniAfa"));
    deFimAfa = new QDateEdit(PAfastamento);
    deFimAfa->setObjectName(QStringLiteral("deFimAfa"));
    // The minimum date stands for "no date": at that value the field shows the blank special text,
    // and operacao() leaves the date unset. 01/01/1900 therefore can't be given as a real date.
    // The minimum must be set before it is used as the initial value, and the special text must be
    // a space because an empty one switches the feature off.
    for (QDateEdit* d : {deIniAfa, deFimAfa}) {
        d->setCalendarPopup(true);
        d->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
        d->setSpecialValueText(QStringLiteral(" "));
        d->setMinimumDate(QDate(1900, 1, 1));
        d->setDate(d->minimumDate());   // empty until a date is chosen
    }
    CBBTipoAfast = new QComboBox(PAfastamento);
    CBBTipoAfast->setObjectName(QStringLiteral("CBBTipoAfast"));
    for (const char* t : kTiposAfast)
        CBBTipoAfast->addItem(QString::fromUtf8(t));
    CBBTipoAfast->setCurrentIndex(-1);
    CBBMovAfa = new QComboBox(PAfastamento);
    CBBMovAfa->setObjectName(QStringLiteral("CBBMovAfa"));
    codigosMov(CBBMovAfa, std::begin(kMovAfa), std::end(kMovAfa));
    CBBMovRet = new QComboBox(PAfastamento);
    CBBMovRet->setObjectName(QStringLiteral("CBBMovRet"));
    codigosMov(CBBMovRet, std::begin(kMovRet), std::end(kMovRet));
    // The lines run to more than a hundred characters; sized to their contents, the lists would
    // force the whole window wide.
    for (QComboBox* c : {CBBMovAfa, CBBMovRet})
        c->setMinimumContentsLength(40), c->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    CBBMesIni = new QComboBox(PAfastamento);
    // The object names of these two lists end in "Afa" although the members do not, so a lookup by
    // object name has to use CBBMesIniAfa and CBBMesFimAfa.
    CBBMesIni->setObjectName(QStringLiteral("CBBMesIniAfa"));
    CBBMesFim = new QComboBox(PAfastamento);
    CBBMesFim->setObjectName(QStringLiteral("CBBMesFimAfa"));
    mesesMov(CBBMesIni, false);
    mesesMov(CBBMesFim, false);
    EAnoIni = new QLineEdit(PAfastamento);
    EAnoIni->setObjectName(QStringLiteral("EAnoIni"));
    EAnoFIm = new QLineEdit(PAfastamento);
    EAnoFIm->setObjectName(QStringLiteral("EAnoFIm"));
    for (QLineEdit* e : {EAnoIni, EAnoFIm})
        e->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("\\d{0,4}")), e));
    RBSFerias = new QRadioButton(QStringLiteral("S/Direito a Férias"), PAfastamento);
    RBSFerias->setObjectName(QStringLiteral("RBSFerias"));
    // Radio buttons with the same parent exclude each other, so one of the two is on from the
    // start and operacao() needs to read only RBCFerias.
    RBSFerias->setChecked(true);
    RBCFerias = new QRadioButton(QStringLiteral("C/Direito a Férias"), PAfastamento);
    RBCFerias->setObjectName(QStringLiteral("RBCFerias"));
    CBExcluirEventos = new QCheckBox(QStringLiteral("Excluir Eventos"), PAfastamento);
    CBExcluirEventos->setObjectName(QStringLiteral("CBExcluirEventos"));
    lAfa->addWidget(new QLabel(QStringLiteral("Data Inicial"), PAfastamento), 0, 0);
    lAfa->addWidget(deIniAfa, 0, 1);
    lAfa->addWidget(new QLabel(QStringLiteral("Data Final"), PAfastamento), 0, 2);
    lAfa->addWidget(deFimAfa, 0, 3);
    lAfa->addWidget(new QLabel(QStringLiteral("Tipo de Afastamento"), PAfastamento), 1, 0);
    lAfa->addWidget(CBBTipoAfast, 1, 1, 1, 3);
    lAfa->addWidget(new QLabel(QStringLiteral("Cód. da movimentação de afastamento"), PAfastamento), 2, 0);
    lAfa->addWidget(CBBMovAfa, 2, 1, 1, 3);
    lAfa->addWidget(new QLabel(QStringLiteral("Cód. da movimentação de retorno"), PAfastamento), 3, 0);
    lAfa->addWidget(CBBMovRet, 3, 1, 1, 3);
    auto* gIni = new QGroupBox(QStringLiteral(" Competência Inicial "), PAfastamento);
    auto* lIni = new QHBoxLayout(gIni);
    lIni->addWidget(CBBMesIni);
    lIni->addWidget(EAnoIni);
    auto* gFim = new QGroupBox(QStringLiteral(" Competência Final "), PAfastamento);
    auto* lFim = new QHBoxLayout(gFim);
    lFim->addWidget(CBBMesFim);
    lFim->addWidget(EAnoFIm);
    lAfa->addWidget(gIni, 4, 0, 1, 2);
    lAfa->addWidget(gFim, 4, 2, 1, 2);
    lAfa->addWidget(RBSFerias, 5, 0);
    lAfa->addWidget(RBCFerias, 5, 1);
    lAfa->addWidget(CBExcluirEventos, 5, 2);
    raiz->addWidget(PAfastamento);

    // The two lists and the arrows between them.
    auto* listas = new QHBoxLayout;
    auto* lOrigem = new QVBoxLayout;
    lOrigem->addWidget(new QLabel(QStringLiteral("Buscar(Informar a Matrícula ou Nome)"), this));
    EBuscaOrigem = new QLineEdit(this);
    EBuscaOrigem->setObjectName(QStringLiteral("EBuscaOrigem"));
    EBuscaOrigem->installEventFilter(this);
    lOrigem->addWidget(EBuscaOrigem);
    DBGOrigem = new QTableWidget(0, 2, this);
    DBGOrigem->setObjectName(QStringLiteral("DBGOrigem"));
    DBGOrigem->setHorizontalHeaderLabels({QStringLiteral("Matrícula"), QStringLiteral("Nome")});
    DBGOrigem->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGOrigem->installEventFilter(this);
    lOrigem->addWidget(DBGOrigem);
    listas->addLayout(lOrigem, 1);
    auto* setas = new QVBoxLayout;
    bsSkinButton1 = botaoMov(">", "bsSkinButton1", this);
    bsSkinButton2 = botaoMov("<", "bsSkinButton2", this);
    bsSkinButton3 = botaoMov(">>", "bsSkinButton3", this);
    bsSkinButton4 = botaoMov("<<", "bsSkinButton4", this);
    setas->addStretch(1);
    for (QPushButton* b : {bsSkinButton1, bsSkinButton2, bsSkinButton3, bsSkinButton4})
        setas->addWidget(b);
    setas->addStretch(1);
    listas->addLayout(setas);
    auto* lDestino = new QVBoxLayout;
    lDestino->addWidget(new QLabel(QStringLiteral("Buscar(Informar o Nome)"), this));
    EBuscaDestino = new QLineEdit(this);
    EBuscaDestino->setObjectName(QStringLiteral("EBuscaDestino"));
    lDestino->addWidget(EBuscaDestino);
    LObs = new QLabel(QStringLiteral("Obs.: Clicar duas vezes na tabela abaixo caso queira alterar seus valores"), this);
    LObs->setObjectName(QStringLiteral("LObs"));
    lDestino->addWidget(LObs);
    DBGDestinos = new QTableWidget(0, 4, this);
    DBGDestinos->setObjectName(QStringLiteral("DBGDestinos"));
    DBGDestinos->setHorizontalHeaderLabels(
        {QStringLiteral("Matrícula"), QStringLiteral("Nome"), QStringLiteral("Qtde."), QStringLiteral("Valor")});
    // Closed to editing until editar() opens it. While it is closed, Enter on this grid sends the
    // selected people back to the origin.
    DBGDestinos->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGDestinos->installEventFilter(this);
    lDestino->addWidget(DBGDestinos);
    listas->addLayout(lDestino, 1);
    // Whole-row selection matters beyond looks: TransfereDados asks for selectedRows(), which
    // reports a row only when it is selected across its columns.
    for (QTableWidget* g : {DBGOrigem, DBGDestinos}) {
        g->setSelectionBehavior(QAbstractItemView::SelectRows);
        g->setSelectionMode(QAbstractItemView::ExtendedSelection);
        g->verticalHeader()->setVisible(false);
        g->horizontalHeader()->setStretchLastSection(true);
        g->setWordWrap(false);
        g->setColumnWidth(1, 220);
    }
    raiz->addLayout(listas, 1);

    LProg = new QLabel(this);
    LProg->setObjectName(QStringLiteral("LProg"));
    GProg = new QProgressBar(this);
    GProg->setObjectName(QStringLiteral("GProg"));
    GProg->setValue(0);
    raiz->addWidget(LProg);
    raiz->addWidget(GProg);
    auto* botoes = new QHBoxLayout;
    BtnEditar = botaoMov("&Editar Dados", "BtnEditar", this);
    BtnSalvar = botaoMov("&Salvar Dados", "BtnSalvar", this);
    BtnExec1 = botaoMov("&Executar", "BtnExec1", this);
    BTNCancelar = botaoMov("Cancelar", "BTNCancelar", this);
    BTNCancelar->setEnabled(false);
    BtnSair = botaoMov("Sai&r", "BtnSair", this);
    botoes->addWidget(BtnEditar);
    botoes->addWidget(BtnSalvar);
    botoes->addStretch(1);
    botoes->addWidget(BtnExec1);
    botoes->addWidget(BTNCancelar);
    botoes->addWidget(BtnSair);
    raiz->addLayout(botoes);

    connect(bsSkinButton1, &QPushButton::clicked, this, [this] { TransfereDados(true); });
    connect(bsSkinButton2, &QPushButton::clicked, this, [this] { TransfereDados(false); });
    connect(bsSkinButton3, &QPushButton::clicked, this, [this] { TransfereTodosDados(true); });
    connect(bsSkinButton4, &QPushButton::clicked, this, [this] { TransfereTodosDados(false); });
    connect(DBGOrigem, &QTableWidget::cellDoubleClicked, this, [this] { TransfereDados(true); });
    connect(DBGDestinos, &QTableWidget::cellDoubleClicked, this, [this] { editar(); });
    connect(EBuscaOrigem, &QLineEdit::textChanged, this, [this] { filtrarOrigem(); });
    // Jumps to the first name that begins with the text and hides nothing, unlike the search on
    // the origin side. The test for an empty text is needed because each name starts with an empty
    // string, and clearing the field would jump to the first row.
    connect(EBuscaDestino, &QLineEdit::textChanged, this, [this](const QString& t) {
        for (int r = 0; r < DBGDestinos->rowCount(); ++r)
            if (!t.isEmpty() && DBGDestinos->item(r, 1)->text().startsWith(t, Qt::CaseInsensitive)) {
                DBGDestinos->setCurrentCell(r, 1);
                return;
            }
    });
    connect(BtnEditar, &QPushButton::clicked, this, [this] { editar(); });
    connect(BtnExec1, &QPushButton::clicked, this, &TFrmMovFolha::BtnExec1Click);
    // The click only raises a flag. The run stops when its progress callback next reads the flag
    // and answers false, so the person being handled at that moment is not cut short by the click
    // itself.
    connect(BTNCancelar, &QPushButton::clicked, this, [this] { m_cancelar = true; });
    connect(BtnSair, &QPushButton::clicked, this, &QDialog::reject);

    // The layout of the operation.
    struct Modo
    {
        // One line of the table below: the operation's digit, its title and what it does without.
        // A null title keeps the plain label text set at the start of the constructor.
        char codigo;
        const char* titulo;
        bool semValores, semEvento, semProgresso;
    };
    // Hiding does not empty a field: for operation '3' the quantity and value are out of sight but
    // still hold 1 and 0, and operacao() reads them all the same. semProgresso hides only the
    // "Funcionário x de y" label; the bar stays.
    const Modo modos[] = {
        {'1', "Tipo de Movimento : Exclusão de Evento", true, false, false},
        {'2', "Tipo de Movimento : Inclusão de Evento", false, false, false},
        {'3', "Tipo de Movimento : Exclusão de Funcionário", true, true, true},
        {'4', "Tipo de Movimento : Recálculo", true, true, false},
        {'5', nullptr, false, false, false},
        {'6', "Tipo de Movimento : Afastar funcionários", true, true, true},
    };
    PAfastamento->setVisible(m_operacao == QLatin1Char('6'));
    LObs->setVisible(m_operacao != QLatin1Char('6'));
    for (const Modo& m : modos) {
        if (m_operacao != QLatin1Char(m.codigo))
            continue;
        if (m.titulo)
            LTmov->setText(QString::fromUtf8(m.titulo));
        for (QWidget* w : std::initializer_list<QWidget*>{lQtde, EQtde, lValor, EValor})
            w->setVisible(!m.semValores);
        for (QWidget* w : std::initializer_list<QWidget*>{lEvento, Eprov, LNomeEvento})
            w->setVisible(!m.semEvento);
        LProg->setVisible(!m.semProgresso);
    }

    // The index, counted from 1, records the order in which the selection delivered the people.
    // TransfereDados sorts by it, so someone moved across and back returns to the same place.
    int index = 0;
    for (const VinculoMassa& v : vinculos)
        m_origem.push_back({v.matricula, v.nome, ++index, {}, {}});
    preencher(DBGOrigem, m_origem, false);
    preencher(DBGDestinos, m_destino, true);
    resize(980, 620);
}

// Rebuilds a grid from its vector so that row r shows element r. lerGradeDestino and
// TransfereDados index the vectors by grid row, so neither grid may be sorted or changed on its
// own. The grid's signals are blocked meanwhile, so handlers do not see it half filled.
void TFrmMovFolha::preencher(QTableWidget* grade, const std::vector<Linha>& linhas, bool destino)
{
    const QSignalBlocker b(grade);
    grade->setRowCount(int(linhas.size()));
    for (int r = 0; r < int(linhas.size()); ++r) {
        const Linha& l = linhas[size_t(r)];
        // Registration and name lose the editable flag, so opening the destination grid for
        // editing affects only the quantity and value cells. The table takes ownership of each
        // item and deletes the one it replaces.
        auto fixo = [](const QString& t) {
            auto* i = new QTableWidgetItem(t);
            i->setFlags(i->flags() & ~Qt::ItemIsEditable);
            return i;
        };
        grade->setItem(r, 0, fixo(l.matricula));
        grade->setItem(r, 1, fixo(l.nome));
        if (destino) {
            grade->setItem(r, 2, new QTableWidgetItem(l.quantidade));
            grade->setItem(r, 3, new QTableWidgetItem(l.valor));
        }
    }
    // Hidden rows are remembered by position and not by person; after a refill the same position
    // can hold someone else, so the search is applied again.
    if (grade == DBGOrigem)
        filtrarOrigem();
}

// Hides the rows whose registration and name both lack the text, ignoring case: "ana" also finds
// MARIANA. The people stay in m_origem, and the transfers leave hidden rows alone.
void TFrmMovFolha::filtrarOrigem()
{
    const QString t = EBuscaOrigem->text().toUpper();
    for (int r = 0; r < DBGOrigem->rowCount(); ++r) {
        const bool mostra = t.isEmpty() || DBGOrigem->item(r, 0)->text().toUpper().contains(t)
                            || DBGOrigem->item(r, 1)->text().toUpper().contains(t);
        DBGOrigem->setRowHidden(r, !mostra);
    }
}

// Copies the typed quantities and values back as plain text, without judging them; executar()
// refuses the unreadable ones. The loop stops at the shorter of grid and vector, and a missing
// cell counts as empty.
void TFrmMovFolha::lerGradeDestino()
{
    for (int r = 0; r < DBGDestinos->rowCount() && r < int(m_destino.size()); ++r) {
        m_destino[size_t(r)].quantidade = DBGDestinos->item(r, 2) ? DBGDestinos->item(r, 2)->text().trimmed() : QString();
        m_destino[size_t(r)].valor = DBGDestinos->item(r, 3) ? DBGDestinos->item(r, 3)->text().trimmed() : QString();
    }
}

void TFrmMovFolha::TransfereDados(bool paraDestino)
{
    // The grid is rebuilt from the vector at the end, so amounts typed for people who remain in
    // the destination would be lost unless they were read back first.
    lerGradeDestino();
    QTableWidget* grade = paraDestino ? DBGOrigem : DBGDestinos;
    std::vector<Linha>& de = paraDestino ? m_origem : m_destino;
    std::vector<Linha>& para = paraDestino ? m_destino : m_origem;
    QList<int> linhas;
    // A row can stay selected after the search has hidden it; skipping such rows keeps people the
    // user can't see from being moved.
    for (const QModelIndex& i : grade->selectionModel()->selectedRows())
        if (!grade->isRowHidden(i.row()))
            linhas << i.row();
    if (linhas.isEmpty())
        return;
    // Removal goes from the highest row down so that the positions still to come stay valid. With
    // rows 2 and 5, taking 5 first leaves 2 in place; taking 2 first would shift the other person
    // to 4.
    std::sort(linhas.begin(), linhas.end(), std::greater<int>());
    for (int r : linhas) {
        // The copy travels without its quantity and value, so amounts typed earlier do not come
        // back when someone is returned to the origin and chosen again.
        Linha l = de[size_t(r)];
        l.quantidade.clear();
        l.valor.clear();
        para.push_back(l);
        de.erase(de.begin() + r);
    }
    const auto porIndex = [](const Linha& a, const Linha& b) { return a.index < b.index; };
    std::sort(para.begin(), para.end(), porIndex);
    preencher(DBGOrigem, m_origem, false);
    preencher(DBGDestinos, m_destino, true);
    // A transfer ends editing, so the user has to ask for it again; until then Enter on the
    // destination grid means "send back" once more. A call with no rows to move returns earlier
    // and leaves editing as it was.
    DBGDestinos->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_editando = false;
}

// "All" means the rows the search leaves visible. It selects them and lets TransfereDados do the
// move, so both ways share the same order, clearing and refill.
void TFrmMovFolha::TransfereTodosDados(bool paraDestino)
{
    QTableWidget* grade = paraDestino ? DBGOrigem : DBGDestinos;
    // In multi-selection mode selecting a row can toggle it, so a row that was already selected
    // would drop out unless the selection is emptied first.
    grade->clearSelection();
    const QAbstractItemView::SelectionMode modo = grade->selectionMode();
    // In the grid's usual extended mode each selectRow replaces the previous selection, and only
    // the last row would be moved. The old mode is restored after the loop.
    grade->setSelectionMode(QAbstractItemView::MultiSelection);
    for (int r = 0; r < grade->rowCount(); ++r)
        if (!grade->isRowHidden(r))
            grade->selectRow(r);
    grade->setSelectionMode(modo);
    TransfereDados(paraDestino);
}

// Besides opening the cells, m_editando changes what Enter does: eventFilter leaves the key to the
// table instead of moving the selected rows. Both last until the next transfer that moves someone.
void TFrmMovFolha::editar()
{
    m_editando = true;
    DBGDestinos->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed
                                 | QAbstractItemView::AnyKeyPressed);
}

// Sees the keys of the event field, the origin search and both grids before they do. Returning
// true consumes the key, so an Enter that moves people does not also reach the dialog and press a
// button.
bool TFrmMovFolha::eventFilter(QObject* o, QEvent* e)
{
    if (e->type() == QEvent::KeyPress) {
        const int tecla = static_cast<QKeyEvent*>(e)->key();
        if (o == Eprov && tecla == Qt::Key_F2) {
            ui::runGuarded(
                [&] {
                    // Stays unset when the search is given up or there is no way to search, and
                    // the event already typed is then left alone. The pesquisar hook goes before
                    // the search lists, and CODIGO is read only after the search returned 1 and
                    // its dataset has a current record.
                    std::optional<QString> valor;
                    if (m_ctx.pesquisar) {
                        valor = m_ctx.pesquisar(QStringLiteral("cdsFindProventos"), QStringLiteral("CODIGO"));
                    } else if (m_ctx.pesquisas) {
                        TDmPesquisa::SearchList& l = m_ctx.pesquisas->list(QStringLiteral("cdsFindProventos"));
                        if (ui::AbrirPesquisa(l, nullptr, nullptr, this, QString(), QString(),
                                              ui::PesquisaOpcoes::doConfig(*m_ctx.dm), m_ctx.sqlEnv)
                                == 1
                            && l.dataset->isActive() && !l.dataset->isEmpty())
                            valor = l.dataset->fieldByName(QStringLiteral("CODIGO")).asString().trimmed();
                    }
                    if (valor)
                        Eprov->setText(*valor);
                },
                m_ctx.errorHandler);
            return true;
        }
        if ((tecla == Qt::Key_Return || tecla == Qt::Key_Enter)) {
            if (o == EBuscaOrigem || o == DBGOrigem) {
                // From the search field Enter takes the first visible person, so typing part of a
                // name and pressing Enter moves one person. If the search matches nobody, the
                // selection stays empty and the transfer does nothing. From the grid, Enter moves
                // whatever is selected there.
                if (o == EBuscaOrigem) {
                    DBGOrigem->clearSelection();
                    for (int r = 0; r < DBGOrigem->rowCount(); ++r)
                        if (!DBGOrigem->isRowHidden(r)) {
                            DBGOrigem->selectRow(r);
                            break;
                        }
                }
                TransfereDados(true);
                return true;
            }
            // During editing Enter belongs to the table, where it closes the cell editor; sending
            // the row back at that point would discard the amounts just typed.
            if (o == DBGDestinos && !m_editando) {
                TransfereDados(false);
                return true;
            }
        }
    }
    return QDialog::eventFilter(o, e);
}

// Keeps "nothing typed" apart from zero: an empty cell leaves the person without an amount, while
// a typed "0" gives an amount of zero. Unreadable text also ends up as none, so executar() checks
// the texts themselves before going on.
std::vector<ItemMassa> TFrmMovFolha::destino() const
{
    std::vector<ItemMassa> r;
    for (const Linha& l : m_destino) {
        ItemMassa i{l.matricula, l.nome, std::nullopt, std::nullopt};
        if (!l.quantidade.isEmpty())
            i.quantidade = moedaMov(l.quantidade);
        if (!l.valor.isEmpty())
            i.valor = moedaMov(l.valor);
        r.push_back(i);
    }
    return r;
}

// Gathers the form's fields for whichever operation is running, the hidden ones included, and
// judges nothing; recusaOperacao does that afterwards.
OperacaoMassa TFrmMovFolha::operacao() const
{
    OperacaoMassa op;
    op.codigo = m_operacao;
    op.tipo = m_tipo;
    op.tipoDecimo = m_marcaDecimo;
    op.evento = Eprov->text().trimmed();
    // The fallback of 1 serves text that can't be parsed. An empty text is read by moedaMov as
    // zero, so it is the editingFinished handler, not this line, that turns an emptied quantity
    // into 1.
    op.quantidade = moedaMov(EQtde->text()).value_or(sys::Currency::fromUnits(1));
    op.valor = moedaMov(EValor->text()).value_or(sys::Currency());
    DadosAfastamento& a = op.afastamento;
    // A field still at its minimum has had no date chosen, and the date in the operation then
    // keeps its default. The end date below follows the same rule.
    if (deIniAfa->date() != deIniAfa->minimumDate())
        a.inicio = deIniAfa->date();
    if (deFimAfa->date() != deFimAfa->minimumDate())
        a.fim = deFimAfa->date();
    a.tipo = CBBTipoAfast->currentText();
    a.codMov = CBBMovAfa->currentData().toString();
    a.codRet = CBBMovRet->currentData().toString();
    // The months go as two-character text here, "03" and not 3 as in the filter, and are empty
    // when no month is chosen.
    a.mesIni = CBBMesIni->currentText().left(2);
    a.anoIni = EAnoIni->text().trimmed();
    a.mesFim = CBBMesFim->currentText().left(2);
    a.anoFim = EAnoFIm->text().trimmed();
    a.comFerias = RBCFerias->isChecked();
    a.excluirEventos = CBExcluirEventos->isChecked();
    return op;
}

bool TFrmMovFolha::perguntar(const QString& titulo, const QString& texto) { return m_ctx.pergunta->askYesNo(titulo, texto); }

// Confirms, runs and then asks whether to do another operation; a "no" there closes the form.
// Declining the confirmation shows the cancelled message and still leads to that last question,
// whereas a refusal inside executar() returns straight to the form.
void TFrmMovFolha::BtnExec1Click()
{
    // The run lets events through while it works, so a second call could arrive before the first
    // has ended; it is ignored.
    if (m_rodando)
        return;
    lerGradeDestino();
    const QString confirmacao =
        m_operacao == QLatin1Char('4')
            ? QStringLiteral("Essas alterações afetarão a Folha mais atual \ne as pessoas que estão sem processamento "
                             "serão excluídas da mesma. \n Tem certeza que deseja executar essas alterações ?")
            : QStringLiteral("Essas alterações afetarão a Folha mais atual \ntem certeza que deseja executar essas "
                             "alterações ?");
    if (!perguntar(kTituloAtencaoMov, confirmacao))
        m_ctx.mensagens->show(kTituloManutencaoMassa, kMsgOperacaoCancelada, data::MessageSink::Icon::Information);
    else if (!executar())
        return;   // refused before the run: the form stays as it is
    if (!perguntar(QStringLiteral("Pergunta"), kMsgOutraOperacao))
        QDialog::reject();
}

// Tells the caller whether to go on to the closing question. False means the operation was
// refused, or failed, before the run began; true covers a run that started, even if cancelled or
// failed, and an empty destination list.
bool TFrmMovFolha::executar()
{
    bool seguir = false;
    ui::runGuarded(
        [&] {
            db::Transaction& tx = m_ctx.dm->VADIravid;
            const std::vector<ItemMassa> itens = destino();
            // destino() has already turned unreadable amounts into none, which would pass for
            // "nothing typed". The raw texts are checked so that the user hears of the mistake,
            // with the registration concerned, instead of the general amount being used.
            for (const Linha& l : m_destino)
                for (const QString* t : {&l.quantidade, &l.valor})
                    if (!t->isEmpty() && !moedaMov(*t)) {
                        m_ctx.mensagens->show(kTituloAtencaoMov,
                                              QStringLiteral("O valor \"%1\" da matrícula %2 não é válido.").arg(*t, l.matricula),
                                              data::MessageSink::Icon::Error);
                        return;
                    }
            // An empty destination list counts as done: nothing runs, no message appears and the
            // caller goes on to its question. The flag drops back to false below, so the refusals
            // that follow keep the form open.
            seguir = true;
            if (itens.empty())
                return;
            seguir = false;
            const OperacaoMassa op = operacao();
            if (const auto recusa = recusaOperacao(tx, op)) {
                // The missing event is told apart by comparing the message itself, so
                // recusaOperacao has to return exactly this constant for the "Erro" title and
                // error icon to appear.
                const bool semEvento = *recusa == kMsgSelecioneEvento;
                m_ctx.mensagens->show(semEvento ? QStringLiteral("Erro") : kTituloAtencaoMov, *recusa,
                                      semEvento ? data::MessageSink::Icon::Error : data::MessageSink::Icon::Warning);
                return;
            }
            // Everything the inclusion has to ask is settled before the run starts, and the
            // answers travel with it. The other operations pass this object on empty.
            RespostasInclusao respostas;
            if (m_operacao == QLatin1Char('2')) {
                const PerguntasInclusao p = perguntasInclusao(tx, op, itens);
                for (const QString& m : p.tercoEmOutra)
                    if (!perguntar(kTituloAtencaoMov, kMsgTercoOutra))
                        respostas.recusados.insert(m);
                // With everyone refused nobody is left to receive vacation dates, so the question
                // is skipped: three items and three refusals do not ask, three items and two
                // refusals do. Answering no leaves the periods unset and the run goes ahead.
                if (p.perguntarFerias && int(respostas.recusados.size()) < int(itens.size())
                    && perguntar(kTituloAtencaoMov, kMsgFeriasTodos)) {
                    std::optional<leave::PeriodosFerias> periodos;
                    if (m_ctx.periodosFerias) {
                        periodos = m_ctx.periodosFerias();
                    } else {
                        leave::forms::TFrmInsereFerias dialogo(this);
                        dialogo.setMessages(m_ctx.mensagens);
                        dialogo.setErrorHandler(m_ctx.errorHandler);
                        dialogo.exec();
                        periodos = dialogo.periodos();
                    }
                    // Saying yes and then giving no valid start date cancels the inclusion as a
                    // whole. The result is still false at this point, so the form stays open with
                    // its lists.
                    if (!periodos || !periodos->gozoInicio.isValid()) {
                        m_ctx.mensagens->show(kTituloAtencaoMov, QStringLiteral("Operação cancelada."),
                                              data::MessageSink::Icon::Information);
                        return;
                    }
                    respostas.ferias = periodos;
                }
            }
            // From here on the operation counts as started, so a later cancel or error still leads
            // the caller to the closing question.
            seguir = true;
            m_rodando = true;
            // A cancel left over from an earlier run in the same form would otherwise stop this
            // one at its first progress report.
            m_cancelar = false;
            BtnExec1->setEnabled(false);
            BTNCancelar->setEnabled(true);
            GProg->setMaximum(int(itens.size()));
            // Puts the form back in its idle state however the block is left: normal end, abort or
            // exception. Otherwise a failed run would leave m_rodando set, and the form could
            // neither run again nor be closed.
            struct Fim
            {
                TFrmMovFolha* f;
                ~Fim()
                {
                    f->m_rodando = false;
                    f->BtnExec1->setEnabled(true);
                    f->BTNCancelar->setEnabled(false);
                }
            } fim{this};
            const AmbienteMassa amb{m_ctx.usuario, QDate::currentDate(), m_ctx.calcular};
            ResultadoMassa r;
            try {
                // Called with the position and the total, as in "Funcionário 3 de 10". Letting
                // events through repaints the form and delivers a click on Cancelar, which is why
                // the flag is read only afterwards; the false it then returns asks the run to
                // stop.
                r = executarManutencaoMassa(tx, amb, op, itens, respostas, [this](int n, int total) {
                    GProg->setMaximum(total);
                    GProg->setValue(n);
                    LProg->setText(QStringLiteral("Funcionário %1 de %2").arg(n).arg(total));
                    ui::ProgressWindow::letEventsThrough();
                    return !m_cancelar;
                });
            } catch (const data::Abort&) {
                // An abort is reported as a cancelled operation; other exceptions go on to the
                // error handler.
                m_ctx.mensagens->show(kTituloManutencaoMassa, kMsgOperacaoCancelada, data::MessageSink::Icon::Information);
                return;
            }
            // The summary appears only when someone was handled, failed, or was left out by an
            // answer or by the thirteenth rule. A single failure is enough to turn it into a
            // warning.
            if (r.tratados > 0 || !r.falhas.empty() || !r.recusadosTerco.isEmpty() || !r.puladosDecimo.isEmpty())
                m_ctx.mensagens->show(kTituloManutencaoMassa, r.mensagem(),
                                      r.falhas.empty() ? data::MessageSink::Icon::Information
                                                       : data::MessageSink::Icon::Warning);
        },
        m_ctx.errorHandler);
    return seguir;
}

// The Sair button, Escape and the window's close button all arrive here. While a run is on they
// are ignored, because the run still uses this form's widgets and flags; Cancelar is the way to
// stop it.
void TFrmMovFolha::reject()
{
    if (!m_rodando)
        QDialog::reject();
}

} // namespace payroll::forms
