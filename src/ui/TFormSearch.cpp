#include "ui/TFormSearch.h"

#include "data/TDm.h"
#include "data/TDmAux.h"
#include "platform/dataset/DatasetError.h"
#include "ui/DBGrid.h"
#include "ui/ExceptionHook.h"

#include <QAbstractTableModel>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

#include <algorithm>

namespace ui {

// One search key: caption, the dataset that holds the list, the grid's
// columns, the statement of a search and the field a click copies.
struct TFormSearch::KeyDef
{
    enum class Source { Dm, Aux, Scratch };
    const char* keys;           // "tblCargos|tblCargo"
    const char* caption;        // the end of "Formulário de Busca - Selecione ..." or a whole caption
    bool wholeCaption;
    Source source;
    const char* dataset;        // name in TDm or TDmAux (the scratch query: TblGeral)
    const char* columns;        // "Código:CODIGO|Descrição:NOME:300"
    const char* sql;            // with :TEXTO (the folded text and "%"), null: no search
    const char* copyField;      // null: nothing copied
    bool copyOnClickOnly;
};

namespace {
namespace formsearch_impl {

using KD = TFormSearch::KeyDef;
using S = KD::Source;

// The folded text as a text of its own length (never the column's).
#define ZZ_TEXTO "CAST(:TEXTO AS VARCHAR(201))"
// The shipped reference lists keep their accents: the folded text finds their
// names whatever the accents, and they are listed in alphabetical order.
#define ZZ_AI(col) col " COLLATE UNICODE_CI_AI"

const KD kKeys[] = {
    {"tblOrgao", "o Órgão", false, S::Dm, "TblOrgao", "Código:CODIGO|Descrição:NOME",
     "SELECT * FROM ORGAO WHERE NOME LIKE " ZZ_TEXTO " ORDER BY NOME ASC", "NOME", false},
    {"tblSetor", "o Setor", false, S::Dm, "TblSetor", "Código:CODIGO|Descrição:NOME",
     "SELECT * FROM SETOR WHERE NOME LIKE " ZZ_TEXTO " ORDER BY NOME ASC", "NOME", false},
    {"tblLotacao", "a Lotação", false, S::Dm, "tblLotacao", "Código:CODIGO|Descrição:NOME",
     // Code 0 is the blank "no posting" row the other tables point at, never a choice.
     "SELECT * FROM LOTACAO WHERE NOME LIKE " ZZ_TEXTO " AND CODIGO <> 0 ORDER BY NOME ASC", "NOME", false},
    {"tblDepartamento", "o Departamento", false, S::Dm, "TblDepartamento", "Código:CODIGO|Descrição:NOME",
     "SELECT * FROM DEPARTAMENTO WHERE NOME LIKE " ZZ_TEXTO " ORDER BY NOME ASC", "NOME", false},
    {"tblFonte", "a Fonte Pagadora", false, S::Dm, "TblFonte", "Código:CODIGO|Nome:NOME",
     "SELECT * FROM FONTE WHERE NOME LIKE " ZZ_TEXTO " ORDER BY NOME ASC", "NOME", false},
    {"tblCargos|tblCargo", "o Cargo", false, S::Dm, "tblCargos", "Código:CODIGO|Descrição:NOME|Salário:SALARIO_BASE",
     "SELECT * FROM CARGOS WHERE NOME LIKE " ZZ_TEXTO " ORDER BY NOME ASC", "NOME", false},
    {"tblCarreira", "a Carreira", false, S::Dm, "tblCarreira", "Código:CODIGO|Descrição:NOME",
     "SELECT * FROM CARREIRA WHERE NOME LIKE " ZZ_TEXTO " ORDER BY NOME ASC", "NOME", false},
    {"TBLUNIDORC", "a Unidade Orçamentária", false, S::Dm, "TblUnidOrc", "Código:CODIGO|Descrição:NOME",
     "SELECT * FROM UNID_ORC WHERE NOME LIKE " ZZ_TEXTO " ORDER BY NOME ASC", "NOME", false},
    {"tblMunicipio", "o Município", false, S::Aux, "TblMunicipio", "Município:NOME_MUNICIPIO|UF:COD_UF",
     "SELECT * FROM MUNICIPIO WHERE " ZZ_AI("NOME_MUNICIPIO") " LIKE " ZZ_TEXTO
     " ORDER BY " ZZ_AI("NOME_MUNICIPIO") " ASC", "NOME_MUNICIPIO",
     false},
    {"tblCBOr", "o CBO", false, S::Aux, "TblCbor", "Código:ID_CBO|Descrição:NOME",
     "SELECT * FROM CBO WHERE " ZZ_AI("NOME") " LIKE " ZZ_TEXTO " ORDER BY " ZZ_AI("NOME") " ASC", "NOME", false},
    {"tblCBOcaged", "o CBO para Caged", false, S::Aux, "TblCbor", "Código:ID_CBO|Descrição:NOME",
     "SELECT * FROM CBO WHERE " ZZ_AI("NOME") " LIKE " ZZ_TEXTO " ORDER BY " ZZ_AI("NOME") " ASC", "NOME", false},
    {"TBLCATEGORIA", "a Categoria do Trabalhador", false, S::Aux, "tblCategTrab", "Código:CODIGO|Descrição:DESCRICAO",
     "SELECT * FROM CATEGORIA_TRABALHADOR WHERE " ZZ_AI("DESCRICAO") " LIKE " ZZ_TEXTO
     " ORDER BY " ZZ_AI("DESCRICAO") " ASC", "DESCRICAO",
     false},
    {"TBLCARGO_TCM_CE", "o Tipo de Cargo", false, S::Aux, "TblCARGO_TCM_CE", "Código:CODIGO|Descrição:DESCRICAO",
     "SELECT * FROM TCM_CE_TIPO_CARGO WHERE DESCRICAO LIKE " ZZ_TEXTO " ORDER BY DESCRICAO ASC", "DESCRICAO", false},
    {"TBLSIND", "o Sindicato", false, S::Dm, "tblSIND", "Código:CODIGO|Sindicato:DESCRICAO",
     "SELECT * FROM SINDICATO WHERE DESCRICAO LIKE " ZZ_TEXTO, nullptr, false},
    {"tblProventos", "o Evento", false, S::Scratch, "TblGeral",
     "Código:CODIGO|Descrição:NOME|Tipo:TIPO|Operação:OPERACAO|Fixo ?:FIXO|INSS:INSS|PM:AC_PMSS|IRRF:IR",
     "SELECT * FROM PROVENTOS WHERE NOME LIKE " ZZ_TEXTO " ORDER BY NOME ASC", "NOME", false},
    {"TBLVINCFUNC", "o funcionário", false, S::Scratch, "TblGeral", "Código:MVINC|Descrição:NOME:300|CPF:CPF",
     "SELECT F.NOME, F.MATRICULA, V.MATRICULA MVINC, V.CD_FUNCIONA, F.CPF FROM VINCULOS_FUNCIONARIO V "
     "LEFT JOIN FUNCIONARIO F ON F.MATRICULA = V.CD_FUNCIONA "
     "WHERE V.CD_FUNCIONA = F.MATRICULA AND F.NOME LIKE " ZZ_TEXTO " ORDER BY F.NOME",
     "NOME", false},
    {"tblFiltroFolha", "o Funcionário", false, S::Scratch, "TblGeral", "Código:MVINC|Descrição:NOME:150|CPF:CPF",
     "SELECT F.NOME, F.MATRICULA, V.MATRICULA MVINC, M.CD_FUNCIONA, M.MATRICULA AS MATRICULA_FOLHA, F.CPF FROM FOLHA M "
     "LEFT JOIN FUNCIONARIO F ON F.MATRICULA = M.CD_FUNCIONA "
     "LEFT JOIN VINCULOS_FUNCIONARIO V ON V.CD_FUNCIONA = M.CD_FUNCIONA "
     "WHERE V.MATRICULA = M.MATRICULA AND M.MES_REF = :MES AND M.ANO_REF = :ANO AND M.TIPOFOLHA = :TIPO "
     "AND F.NOME LIKE " ZZ_TEXTO " GROUP BY F.NOME, F.MATRICULA, V.MATRICULA, M.CD_FUNCIONA, M.MATRICULA, F.CPF",
     nullptr, false},
    {"TBLNIVSAL", "o Nível Salarial", false, S::Scratch, "TblGeral", "Código:CODIGO|Salário:SALARIO|Ref:REF",
     "SELECT * FROM NIVEL_SALARIO WHERE REF LIKE " ZZ_TEXTO, "REF", true},
    {"TBLTCM_CE_IR", "Pesquisa", true, S::Scratch, "TblGeral", "Código:CODIGO|Descrição:NOME",
     "SELECT I.CD_PROVENTO, I.NUM_AMPARO, I.DATA_AMPARO, I.DATA_PUBLI_AMP, P.CODIGO, P.NOME, I.CD_TCM "
     "FROM IR_TCM_CE I, PROVENTOS P WHERE P.CODIGO = I.CD_PROVENTO AND P.NOME LIKE " ZZ_TEXTO " ORDER BY P.NOME ASC",
     "NOME", true},
    {"TBLSUBENTIDADES", "a Sub-entidade", false, S::Scratch, "TblGeral", "Código:CODIGO|Razão Social:RAZAO_SOCIAL|CNPJ:CNPJ",
     "SELECT * FROM ENTIDADE WHERE RAZAO_SOCIAL LIKE " ZZ_TEXTO, "RAZAO_SOCIAL", true},
    {"TBLTEMPSERVICO", "Formulário de Busca - Selecione o Funcionário", true, S::Scratch, "TblGeral",
     "Código:CODIGO|Funcionário:NOME",
     "SELECT T.*, F.NOME FROM TEMPO_SERVICO T, FUNCIONARIO F WHERE T.CD_FUNCIONA = F.MATRICULA AND F.NOME LIKE " ZZ_TEXTO,
     nullptr, false},
    {"TBLHORARIOS_TRABALHO", "o Horário", false, S::Scratch, "TblGeral",
     "Código:CODIGO|1ª Entrada:MANHA_ENTRADA|1ª Saída:MANHA_SAIDA|2ª Entrada:TARDE_ENTRADA|2ª Saída:TARDE_SAIDA|"
     "3ª Entrada:NOITE_ENTRADA|3ª Saída:NOITE_SAIDA",
     nullptr, nullptr, false},
};

#undef ZZ_TEXTO
#undef ZZ_AI

const KD* findKey(const QString& key)
{
    for (const KD& k : kKeys)
        if (QString::fromLatin1(k.keys).split(QLatin1Char('|')).contains(key))
            return &k;
    return nullptr;
}

struct GridColumn
{
    QString title;
    QString field;
    int width = 0;
};

std::vector<GridColumn> parseColumns(const char* text)
{
    std::vector<GridColumn> out;
    for (const QString& part : QString::fromUtf8(text).split(QLatin1Char('|'))) {
        const QStringList bits = part.split(QLatin1Char(':'));
        out.push_back({bits.value(0), bits.value(1), bits.size() > 2 ? bits.at(2).toInt() : 0});
    }
    return out;
}

// The grid over a shared dataset with the key's own columns (the dataset's
// fields and labels are left as its owner set them).
class KeyedGridModel : public QAbstractTableModel
{
public:
    KeyedGridModel(ds::Dataset* dataset, std::vector<GridColumn> columns, QObject* parent)
        : QAbstractTableModel(parent), m_dataset(dataset), m_columns(std::move(columns))
    {
        if (!m_dataset)
            return;
        connect(m_dataset, &ds::Dataset::aboutToReset, this, [this] {
            if (!m_resetting) {
                m_resetting = true;
                beginResetModel();
            }
        });
        connect(m_dataset, &ds::Dataset::reset, this, [this] {
            if (m_resetting)
                endResetModel();
            else {
                beginResetModel();
                endResetModel();
            }
            m_resetting = false;
        });
        connect(m_dataset, &ds::Dataset::rowChanged, this, [this](int row) {
            emit dataChanged(index(row, 0), index(row, columnCount() - 1));
        });
        const auto resetAll = [this] { beginResetModel(); endResetModel(); };
        connect(m_dataset, &ds::Dataset::rowInserted, this, resetAll);
        connect(m_dataset, &ds::Dataset::rowRemoved, this, resetAll);
    }

    int rowCount(const QModelIndex& parent = {}) const override
    {
        if (parent.isValid() || !m_dataset || !m_dataset->isActive())
            return 0;
        return m_dataset->recordCount();
    }
    int columnCount(const QModelIndex& parent = {}) const override
    {
        return parent.isValid() ? 0 : int(m_columns.size());
    }
    QVariant data(const QModelIndex& index, int role) const override
    {
        if (role != Qt::DisplayRole || !index.isValid() || !m_dataset)
            return {};
        const ds::Field* f = m_dataset->findField(m_columns[std::size_t(index.column())].field);
        if (!f)
            return {};
        return m_dataset->displayTextAt(index.row(), f->index());
    }
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override
    {
        if (role == Qt::DisplayRole && orientation == Qt::Horizontal && section < int(m_columns.size()))
            return m_columns[std::size_t(section)].title;
        return {};
    }
    const std::vector<GridColumn>& columns() const { return m_columns; }

private:
    QPointer<ds::Dataset> m_dataset;
    std::vector<GridColumn> m_columns;
    bool m_resetting = false;
};

const QStringList kReenabledOnClose = {QStringLiteral("Ffunciona"), QStringLiteral("FCargos"),
                                       QStringLiteral("FDepartamento"), QStringLiteral("FSetor"),
                                       QStringLiteral("FDependente"), QStringLiteral("FOrgao")};

bool isEnterKey(const QKeyEvent* k)
{
    return k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter;
}

} // namespace formsearch_impl
} // namespace

TFormSearch::TFormSearch(const FormSearchContext& context, SearchWriteBackTarget* caller, QWidget* callerForm,
                         QWidget* parent)
    : QDialog(parent), m_ctx(context), m_caller(caller), m_callerForm(callerForm)
{
    using namespace formsearch_impl;
    setObjectName(QStringLiteral("FormSearch"));
    setWindowTitle(QStringLiteral("Pesquisa"));
    resize(560, 420);

    GroupBox = new QGroupBox(QStringLiteral("&Digite valor para Pesquisa"), this);
    EditPesquisa = new QLineEdit(GroupBox);
    EditPesquisa->setObjectName(QStringLiteral("EditPesquisa"));
    EditPesquisa->setMaxLength(200);
    BTNPesquisar = new QPushButton(QStringLiteral("&Pesquisar"), GroupBox);
    BTNPesquisar->setObjectName(QStringLiteral("BTNPesquisar"));
    auto* boxLayout = new QHBoxLayout(GroupBox);
    boxLayout->addWidget(EditPesquisa, 1);
    boxLayout->addWidget(BTNPesquisar);
    LabelDica = new QLabel(QStringLiteral("Use % antes do valor a ser pesquisado caso queira a ocorrência do mesmo em "
                                          "qualquer parte do campo"),
                           this);
    LabelDica->setWordWrap(true);
    DBGridFind = new QTableView(this);
    DBGridFind->setObjectName(QStringLiteral("DBGridFind"));
    DBGridFind->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGridFind->setSelectionMode(QAbstractItemView::SingleSelection);
    DBGridFind->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGridFind->verticalHeader()->hide();
    BTNOK = new QPushButton(QStringLiteral("&OK"), this);
    BTNOK->setObjectName(QStringLiteral("BTNOK"));
    BTNCancelar = new QPushButton(QStringLiteral("&Cancelar"), this);
    BTNCancelar->setObjectName(QStringLiteral("BTNCancelar"));
    for (QPushButton* b : {BTNPesquisar, BTNOK, BTNCancelar}) {
        b->setAutoDefault(false);
        b->setDefault(false);
    }
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(BTNOK);
    buttons->addWidget(BTNCancelar);
    auto* main = new QVBoxLayout(this);
    main->addWidget(GroupBox);
    main->addWidget(LabelDica);
    main->addWidget(DBGridFind, 1);
    main->addLayout(buttons);

    // The scratch query starts closed: an earlier caller's rows are not offered.
    if (m_ctx.aux)
        m_ctx.aux->TblGeral.close();

    m_key = findKey(m_ctx.tabSearch);
    std::vector<GridColumn> columns;
    if (m_key) {
        const QString caption = QString::fromUtf8(m_key->caption);
        setWindowTitle(m_key->wholeCaption ? caption : QStringLiteral("Formulário de Busca - Selecione ") + caption);
        const QString name = QString::fromLatin1(m_key->dataset);
        if (m_key->source == KeyDef::Source::Dm && m_ctx.dm)
            m_dataset = &m_ctx.dm->dataset(name);
        else if (m_ctx.aux) {
            TDmAux& aux = *m_ctx.aux;
            const std::pair<const char*, ds::Dataset*> auxSets[] = {
                {"TblGeral", &aux.TblGeral},         {"TblMunicipio", &aux.TblMunicipio},
                {"TblCbor", &aux.TblCbor},           {"tblCategTrab", &aux.tblCategTrab},
                {"TblCARGO_TCM_CE", &aux.TblCARGO_TCM_CE}};
            for (const auto& [auxName, d] : auxSets)
                if (name == QLatin1String(auxName))
                    m_dataset = d;
        }
        columns = parseColumns(m_key->columns);
    } else {
        // A key outside the table: an empty list that searches nothing.
        columns = {{QStringLiteral("Código"), QStringLiteral("COD_GRUPO"), 0},
                   {QStringLiteral("Grupo"), QStringLiteral("DESC_GRUPO"), 0}};
    }
    auto* model = new KeyedGridModel(m_dataset, columns, this);
    m_model = model;
    DBGridFind->setModel(model);
    for (int c = 0; c < int(columns.size()); ++c)
        if (columns[std::size_t(c)].width > 0)
            DBGridFind->setColumnWidth(c, columns[std::size_t(c)].width);
    DBGridFind->horizontalHeader()->setStretchLastSection(true);
    mostrarTextoCortado(DBGridFind);
    connect(DBGridFind->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& current) {
                if (current.isValid() && m_dataset && m_dataset->isActive() && current.row() != m_dataset->currentRow())
                    runGuarded([&] { m_dataset->moveTo(current.row()); });
            });
    connect(model, &QAbstractItemModel::modelReset, this, [this] { selectCurrentRow(); });
    if (m_dataset)
        connect(m_dataset, &ds::Dataset::currentRowChanged, this, [this](int) { selectCurrentRow(); });

    if (m_key && !m_key->sql && m_dataset) {
        // The working hours are listed whole, without a search box.
        runGuarded([&] {
            FuncaoGeral::SelectSQL(*m_dataset, QStringLiteral("SELECT * FROM HORARIOS_TRABALHO"), {}, false, m_ctx.env);
        });
        GroupBox->hide();
        QFont bold = LabelDica->font();
        bold.setBold(true);
        LabelDica->setFont(bold);
        LabelDica->setText(QStringLiteral("Selecione o horário de trabalho"));
    }

    connect(BTNPesquisar, &QPushButton::clicked, this, [this] { pesquisar(); });
    connect(BTNOK, &QPushButton::clicked, this, [this] { confirmar(); });
    connect(BTNCancelar, &QPushButton::clicked, this, &QDialog::reject);
    connect(DBGridFind, &QAbstractItemView::clicked, this, [this] { copyToEdit(); });
    connect(DBGridFind, &QAbstractItemView::doubleClicked, this, [this] { confirmar(); });
    connect(EditPesquisa, &QLineEdit::textEdited, this, [this](const QString& text) {
        const QString upper = text.toUpper();
        if (upper != text) {
            const int pos = EditPesquisa->cursorPosition();
            EditPesquisa->setText(upper);
            EditPesquisa->setCursorPosition(pos);
        }
    });
    EditPesquisa->installEventFilter(this);
    DBGridFind->installEventFilter(this);
    selectCurrentRow();
    EditPesquisa->setFocus();
}

TFormSearch::~TFormSearch() = default;

bool TFormSearch::pesquisar()
{
    if (!m_key || !m_key->sql || !m_dataset)
        return true;   // nothing to search for this key
    const bool ok = runGuarded([&] {
        const QString folded = udf_CollateBr(EditPesquisa->text());
        FuncaoGeral::SqlParams params{{QStringLiteral("TEXTO"), folded + QLatin1Char('%')}};
        if (m_ctx.tabSearch == QLatin1String("tblFiltroFolha")) {
            params.emplace_back(QStringLiteral("MES"), m_ctx.mes_filtro);
            params.emplace_back(QStringLiteral("ANO"), m_ctx.ano_filtro);
            params.emplace_back(QStringLiteral("TIPO"), m_ctx.tipo_folha_filtro);
        }
        FuncaoGeral::SelectSQL(*m_dataset, QString::fromUtf8(m_key->sql), params, false, m_ctx.env);
    });
    selectCurrentRow();
    // Codes whole (never below a width the list asks for); a long name shows whole in its tooltip.
    ajustarColunasAoConteudo(*DBGridFind, std::max(200, width() * 3 / 5), true);
    if (ok)
        DBGridFind->setFocus();
    return ok;
}

bool TFormSearch::confirmar()
{
    bool ok = true;
    if (m_caller && m_dataset) {
        ok = runGuarded([&] { applySearchWriteBack(m_ctx.nomeform, m_ctx.tabSearch, *m_dataset, *m_caller); });
    }
    if (ok)
        accept();
    return ok;
}

void TFormSearch::done(int result)
{
    using namespace formsearch_impl;
    if (m_callerForm && kReenabledOnClose.contains(m_ctx.nomeform))
        m_callerForm->setEnabled(true);
    QDialog::done(result);
}

void TFormSearch::copyToEdit()
{
    if (!m_key || !m_key->copyField || !m_dataset || !m_dataset->isActive() || m_dataset->isEmpty())
        return;
    if (const ds::Field* f = m_dataset->findField(QString::fromLatin1(m_key->copyField)))
        EditPesquisa->setText(f->asString().trimmed());
}

void TFormSearch::selectCurrentRow()
{
    if (!m_dataset || !m_dataset->isActive() || m_dataset->isEmpty()) {
        DBGridFind->clearSelection();
        return;
    }
    const int row = m_dataset->currentRow();
    if (row < 0 || row >= m_model->rowCount())
        return;
    if (DBGridFind->currentIndex().row() != row)
        DBGridFind->setCurrentIndex(m_model->index(row, 0));
    DBGridFind->selectRow(row);
}

bool TFormSearch::eventFilter(QObject* watched, QEvent* event)
{
    using namespace formsearch_impl;
    if (event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (watched == EditPesquisa && isEnterKey(key)) {
            pesquisar();
            return true;
        }
        if (watched == EditPesquisa && key->key() == Qt::Key_Down && m_model->rowCount() > 0) {
            DBGridFind->setFocus();
            return true;
        }
        if (watched == DBGridFind && isEnterKey(key)) {
            confirmar();
            return true;
        }
    } else if (event->type() == QEvent::KeyRelease && watched == DBGridFind) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (!isEnterKey(key) && key->key() != Qt::Key_Escape && m_key && !m_key->copyOnClickOnly)
            copyToEdit();
    }
    return QDialog::eventFilter(watched, event);
}

} // namespace ui
