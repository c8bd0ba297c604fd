/*
 * Builds the register form for payslip messages: a description lists the fields and lookups, the
 * base class turns it into the form, and the constructor adds a checkable list of bond types. The
 * ticks live in that list only. CarregaVinculos fills it from the current record, and
 * BTNSalvarClick writes it back as text into VINCULOS just before saving. m_preenchendo is raised
 * during bulk changes, so that the "mark all" box is brought up to date once at the end instead of
 * after each item.
 */
#include "payslips/forms/TfrmMensagensCC.h"

#include "data/TDm.h"
#include "platform/dataset/Dataset.h"
#include "platform/db/Db.h"
#include "ui/DBGrid.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QRegularExpressionValidator>
#include <QTabWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace payslips::forms {

using namespace registers;

// Takes its own copy of the list, so sorting leaves the caller's untouched. {10, 1, 10} sorts to
// {1, 10, 10}, loses the repeat and gives "1,10".
QString listaVinculos(QList<int> codigos)
{
    std::sort(codigos.begin(), codigos.end());
    // unique drops only neighbouring repeats, so it depends on the sort above.
    codigos.erase(std::unique(codigos.begin(), codigos.end()), codigos.end());
    QStringList parts;
    for (int c : codigos)
        parts << QString::number(c);
    return parts.join(u',');
}

// Inverse of listaVinculos, but more tolerant: "1, 10,x," gives {1, 10}, as blanks are trimmed,
// empty parts skipped and parts that are no integer dropped. Order and repeats are kept as stored.
QList<int> codigosVinculos(const QString& vinculos)
{
    QList<int> out;
    for (const QString& part : vinculos.split(u',', Qt::SkipEmptyParts)) {
        bool ok = false;
        const int c = part.trimmed().toInt(&ok);
        if (ok)
            out << c;
    }
    return out;
}

namespace {

const QString kPaginaDados = QStringLiteral("Dados");
// Also used by the constructor to find the page that receives the bond-type list.
const QString kPaginaFiltros = QStringLiteral("Filtros");
const QString kGrupoMensagem = QStringLiteral(" Mensagem ");
// Doubles as a search key: the constructor finds the targets' box by comparing its title with this
// text, blanks included.
const QString kGrupoFiltros = QStringLiteral(" Filtros básicos (Use F2 para pesquisar) ");

// One target field on the filter page: a code edit with its search list, the key column of that
// list and the statement that finds the name. The caption alone is read as UTF-8 because it
// carries accents; the other texts must stay plain ASCII.
FieldDescription alvo(const char* field, const char* caption, const char* list, const char* key, const char* nameSql)
{
    FieldDescription f{QString::fromLatin1(field), QString::fromUtf8(caption), ControlKind::Code};
    f.page = kPaginaFiltros;
    f.group = kGrupoFiltros;
    f.searchList = QString::fromLatin1(list);
    f.searchKey = QString::fromLatin1(key);
    f.nameSql = QString::fromLatin1(nameSql);
    return f;
}

} // namespace

// Describes the form as data: one source, two pages, five message fields and nine targets. With a
// single source, index 0 in dataset(0) and grid(0) means the messages throughout this class.
RegisterDescription descricaoMensagensCC()
{
    RegisterDescription d;
    d.formClass = QStringLiteral("TfrmMensagensCC");
    d.caption = QStringLiteral("Cadastro de Mensagens de Contracheque");
    d.codigoform = QStringLiteral("U000056S");
    d.width = 820;
    d.height = 560;

    SourceDescription s;
    s.dataset = QStringLiteral("IBQMensagensCC");
    // The grid lists the messages by payroll, the newest last.
    s.listSql = QStringLiteral("select * from MENSAGENS_CC order by ANO, MES, TIPOFOLHA, CODIGO");
    s.keys = {QStringLiteral("CODIGO")};
    s.columns = {{QStringLiteral("ANO"), QStringLiteral("Ano")},
                 {QStringLiteral("MES"), QStringLiteral("Mês")},
                 {QStringLiteral("TIPOFOLHA"), QStringLiteral("Tipo de Folha")},
                 {QStringLiteral("MENSAGEM"), QStringLiteral("Modelo 2")},
                 {QStringLiteral("MENSAGEM6"), QStringLiteral("Modelo 6")}};
    s.page = kPaginaDados;
    s.gridGroup = QStringLiteral(" Visualização ");
    s.formCheck = true;
    d.sources = {s};
    d.pages = {{kPaginaDados, 0, {}}, {kPaginaFiltros, 0, {}}};

    FieldDescription ano{QStringLiteral("ANO"), QStringLiteral("Ano"), ControlKind::Number};
    ano.maxLength = 4;
    FieldDescription mes{QStringLiteral("MES"), QStringLiteral("Mês"), ControlKind::List};
    // Each item begins with its two-digit number, so two characters are enough to tell the months
    // apart ("03" for March). A thirteenth month is not offered; the thirteenth salary is a
    // payroll type below.
    mes.items = {QStringLiteral("01 - Janeiro"),  QStringLiteral("02 - Fevereiro"), QStringLiteral("03 - Março"),
                 QStringLiteral("04 - Abril"),    QStringLiteral("05 - Maio"),      QStringLiteral("06 - Junho"),
                 QStringLiteral("07 - Julho"),    QStringLiteral("08 - Agosto"),    QStringLiteral("09 - Setembro"),
                 QStringLiteral("10 - Outubro"),  QStringLiteral("11 - Novembro"),  QStringLiteral("12 - Dezembro")};
    mes.storeChars = 2;
    FieldDescription tipo{QStringLiteral("TIPOFOLHA"), QStringLiteral("Tipo de Folha"), ControlKind::List};
    // The first letter is the payroll type's code and differs in every item, which is why one
    // character is enough.
    tipo.items = {QStringLiteral("N - Folha Normal"),           QStringLiteral("C - Folha Complementar"),
                  QStringLiteral("D - Décimo Terceiro"),        QStringLiteral("P - Pagamento Pasep"),
                  QStringLiteral("A - Adiantamento de Salário"), QStringLiteral("F - Adiantamento de Férias"),
                  QStringLiteral("O - Folha Complementar 2")};
    tipo.storeChars = 1;
    FieldDescription mensagem{QStringLiteral("MENSAGEM"), QStringLiteral("Modelo 2"), ControlKind::Memo};
    mensagem.maxLength = 1000;
    FieldDescription mensagem6{QStringLiteral("MENSAGEM6"), QStringLiteral("Modelo 6"), ControlKind::Memo};
    mensagem6.maxLength = 90;
    // Page and group must be set before the list below is built, since it takes copies; changing
    // these variables afterwards would not reach the form.
    for (FieldDescription* f : {&ano, &mes, &tipo, &mensagem, &mensagem6}) {
        f->page = kPaginaDados;
        f->group = kGrupoMensagem;
    }
    d.fields = {ano, mes, tipo, mensagem, mensagem6};
    // The names beside the targets; every code is compared as text, so that whatever
    // is typed finds a name or none, never a failed statement. A registration shorter
    // than seven characters is padded with '0'; an eight-character one is looked up whole.
    d.fields.push_back(alvo("FUNCIONARIO", "Funcionário", "cdsFindFuncionario", "MATRICULA",
                            "SELECT NOME FROM FUNCIONARIO WHERE CAST(MATRICULA AS VARCHAR(12)) = :CODIGO"));
    // LPAD cuts a text longer than its target length. MAXVALUE therefore raises the length to that
    // of the typed code: "123" is sought as "0000123", while "12345678" keeps all eight
    // characters.
    d.fields.push_back(alvo("MATRICULA", "Matrícula", "cdsFindVincFunc", "MATRICULA",
                            "SELECT F.NOME FROM VINCULOS_FUNCIONARIO V JOIN FUNCIONARIO F ON F.MATRICULA = V.CD_FUNCIONA "
                            "WHERE V.MATRICULA = LPAD(CAST(:CODIGO AS VARCHAR(8)), "
                            "MAXVALUE(7, CHAR_LENGTH(CAST(:CODIGO AS VARCHAR(8)))), '0')"));
    d.fields.push_back(alvo("ORGAO", "Órgão", "cdsFindOrgaoNUM", "NUM_ORGAO",
                            "SELECT NOME FROM ORGAO WHERE NUM_ORGAO = :CODIGO"));
    // The code is the organ's number followed by the unit's, compared as one text. Leading zeros
    // count here, unlike in the sector lookup below.
    d.fields.push_back(alvo("UNID_ORC", "Unid. Orç.", "cdsFindUnidOrcNUM", "CODIGO",
                            "SELECT U.NOME FROM UNID_ORC U JOIN ORGAO O ON O.CODIGO = U.CD_ORGAO "
                            "WHERE O.NUM_ORGAO || U.NUM_UO = :CODIGO"));
    // A sector's number compares as a number (leading zeros aside); a text that is no
    // number finds no sector.
    d.fields.push_back(alvo("SETOR", "Setor", "cdsFindSetorNUM", "CODIGO",
                            "SELECT S.NOME FROM SETOR S JOIN ORGAO O ON O.CODIGO = S.CD_ORGAO "
                            "JOIN UNID_ORC U ON U.CODIGO = S.CD_UNID_ORC "
                            "WHERE TRIM(LEADING '0' FROM O.NUM_ORGAO || U.NUM_UO || S.NUM_SETOR) = "
                            "TRIM(LEADING '0' FROM CAST(:CODIGO AS VARCHAR(20)))"));
    d.fields.push_back(alvo("DEPTO", "Depto", "cdsFindDepto", "CODIGO",
                            "SELECT NOME FROM DEPARTAMENTO WHERE CAST(CODIGO AS VARCHAR(12)) = :CODIGO"));
    d.fields.push_back(alvo("LOTACAO", "Lotação", "cdsFindLotacao", "CODIGO",
                            "SELECT NOME FROM LOTACAO WHERE CAST(CODIGO AS VARCHAR(12)) = :CODIGO"));
    d.fields.push_back(alvo("CARGO", "Cargo", "cdsFindCargo", "CODIGO",
                            "SELECT NOME FROM CARGOS WHERE CAST(CODIGO AS VARCHAR(12)) = :CODIGO"));
    d.fields.push_back(alvo("FONTE", "Fonte", "cdsFindFonte", "CODIGO",
                            "SELECT NOME FROM FONTE WHERE CAST(CODIGO AS VARCHAR(12)) = :CODIGO"));
    d.focusOnNew = QStringLiteral("ANO");
    return d;
}

// The base constructor receives the finished description, so pages, controls, grid and dataset are
// looked up here only after it has run. Most of them are tested before use, and a lookup that
// finds nothing skips its step.
TfrmMensagensCC::TfrmMensagensCC(registers::forms::RegisterEnv env, QWidget* parent)
    : TfrmCadastro(descricaoMensagensCC(), std::move(env), parent)
{
    setObjectName(QStringLiteral("frmMensagensCC"));
    auto* grupo = new QGroupBox(QStringLiteral("Selecione os Vínculos "), this);
    grupo->setObjectName(QStringLiteral("GBVinculos"));
    auto* lay = new QVBoxLayout(grupo);
    CBMarcar = new QCheckBox(QStringLiteral("Marcar todos"), grupo);
    CBMarcar->setObjectName(QStringLiteral("CBMarcar"));
    CLBVinculos = new QListWidget(grupo);
    CLBVinculos->setObjectName(QStringLiteral("CLBVinculos"));
    lay->addWidget(CBMarcar);
    lay->addWidget(CLBVinculos);
    // The bond types sit at the right of the target edits.
    if (QWidget* filtros = pages() ? pages()->widget(pageIndex(kPaginaFiltros)) : nullptr) {
        // The page's own layout must be a box layout for the row to be inserted; otherwise the
        // list is simply added to whatever layout there is.
        auto* pagina = qobject_cast<QBoxLayout*>(filtros->layout());
        QGroupBox* alvos = nullptr;
        for (QGroupBox* b : filtros->findChildren<QGroupBox*>(Qt::FindDirectChildrenOnly))
            if (b->title() == kGrupoFiltros)
                alvos = b;
        if (pagina && alvos && pagina->indexOf(alvos) >= 0) {
            auto* linha = new QHBoxLayout;
            // The row goes in at the position of the targets' box while that box is still in the
            // layout. Were it removed first, indexOf would give -1 and the row would land at the
            // end.
            pagina->insertLayout(pagina->indexOf(alvos), linha, 1);
            pagina->removeWidget(alvos);
            // Stretch 3 to 2: the targets get about three fifths of the width and the bond types
            // two fifths, as far as their size limits allow.
            linha->addWidget(alvos, 3);
            linha->addWidget(grupo, 2);
        } else if (filtros->layout()) {
            filtros->layout()->addWidget(grupo);
        }
    }
    // clicked comes from the user and not from setChecked, so atualizarCaixaMarcar can set the box
    // without ticking or clearing the whole list.
    connect(CBMarcar, &QCheckBox::clicked, this, [this](bool marcar) { marcarTodos(marcar); });
    connect(CLBVinculos, &QListWidget::itemChanged, this, [this] {
        // itemChanged also fires for changes made by code; during a bulk change the update is left
        // to the method that runs it.
        if (!m_preenchendo)
            atualizarCaixaMarcar();
    });
    if (auto* funcionario = qobject_cast<QLineEdit*>(control(QStringLiteral("FUNCIONARIO"))))
        funcionario->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("\\d*")), funcionario));
    // Leaving "Matrícula" pads it to seven characters (after the edit has written it).
    if (auto* matricula = qobject_cast<QLineEdit*>(control(QStringLiteral("MATRICULA"))))
        connect(matricula, &QLineEdit::editingFinished, this, [this] { padMatricula(); });
    // The grid of all messages sits in its group " Visualização ".
    QWidget* visualizacao = grid(0) ? grid(0)->parentWidget() : nullptr;
    if (ds::Dataset* d = dataset(0)) {
        // The list follows the grid's current message; the grid's group rests while one is edited.
        connect(d, &ds::Dataset::currentRowChanged, this, [this, d] {
            // Outside Browse the list may hold ticks not yet saved, and a refill would throw them
            // away.
            if (d->state() == ds::DatasetState::Browse)
                CarregaVinculos();
        });
        connect(d, &ds::Dataset::stateChanged, this, [visualizacao](ds::DatasetState st) {
            if (visualizacao)
                visualizacao->setEnabled(st != ds::DatasetState::Insert && st != ds::DatasetState::Edit);
        });
    }
    // First fill: the dataset may already stand on a row, and the signals connected above report
    // later changes only.
    CarregaVinculos();
}

// Reads each code from the item's user data rather than from its caption, so the caption's format
// can change freely.
QList<int> TfrmMensagensCC::marcados() const
{
    QList<int> out;
    for (int i = 0; i < CLBVinculos->count(); ++i)
        if (CLBVinculos->item(i)->checkState() == Qt::Checked)
            out << CLBVinculos->item(i)->data(Qt::UserRole).toInt();
    return out;
}

// Rebuilds the list from the VINCULOS table and ticks the codes stored in the current message:
// "1,10" ticks items 1 and 10. With no open dataset, no row, a new record or a null CODIGO,
// nothing is ticked. A stored code with no matching bond type gets no item, so the next save drops
// it from the text.
void TfrmMensagensCC::CarregaVinculos()
{
    QList<int> marcar;
    ds::Dataset* d = dataset(0);
    // A record being inserted starts without ticks, whatever VINCULOS may hold.
    if (d && d->isActive() && !d->isEmpty() && d->state() != ds::DatasetState::Insert)
        if (const ds::Field* codigo = d->findField(QStringLiteral("CODIGO")); codigo && !codigo->isNull())
            marcar = codigosVinculos(d->fieldByName(QStringLiteral("VINCULOS")).asString());
    // Items are created directly in the list, so setting their data and check state below would
    // fire itemChanged for every one.
    m_preenchendo = true;
    CLBVinculos->clear();
    run([&] {
        db::Query q(dm().VADIravid, QStringLiteral("SELECT CODIGO, NOME FROM VINCULOS ORDER BY CODIGO"));
        q.execute();
        while (q.next()) {
            const int codigo = q.value(0).toInt();
            auto* item = new QListWidgetItem(QStringLiteral("%1 - %2").arg(codigo).arg(q.value(1).toString()), CLBVinculos);
            // marcados reads the code back from this role.
            item->setData(Qt::UserRole, codigo);
            item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
            item->setCheckState(marcar.contains(codigo) ? Qt::Checked : Qt::Unchecked);
        }
    });
    m_preenchendo = false;
    // One update for the whole refill, made after the flag is down and the items are complete.
    atualizarCaixaMarcar();
}

// Gives every item the same state, then refreshes the box once. The record is not touched; the
// ticks reach it through BTNSalvarClick.
void TfrmMensagensCC::marcarTodos(bool marcar)
{
    m_preenchendo = true;
    for (int i = 0; i < CLBVinculos->count(); ++i)
        CLBVinculos->item(i)->setCheckState(marcar ? Qt::Checked : Qt::Unchecked);
    m_preenchendo = false;
    atualizarCaixaMarcar();
}

// Makes the box follow the list. Its checked state also decides what the next click does: with all
// items ticked a click clears them, and with none or some ticked, say 3 of 5, it ticks them all.
void TfrmMensagensCC::atualizarCaixaMarcar()
{
    const int total = CLBVinculos->count();
    const int n = int(marcados().size());
    // Holds back the box's signals while its state is set from code.
    const QSignalBlocker block(CBMarcar);
    // An empty list has n equal to total, 0 and 0; the first test keeps it from counting as fully
    // ticked.
    if (total > 0 && n == total) {
        CBMarcar->setText(QStringLiteral("Marcar todos"));
        CBMarcar->setChecked(true);
    } else if (n == 0) {
        CBMarcar->setText(QStringLiteral("Desmarcar Todos"));
        CBMarcar->setChecked(false);
    } else {
        CBMarcar->setText(QString());
        CBMarcar->setChecked(false);
    }
}

// The base runs first, so that the dataset is already in Insert when the list is refilled and the
// previous message's ticks disappear.
void TfrmMensagensCC::BTNnovoClick()
{
    TfrmCadastro::BTNnovoClick();
    CarregaVinculos();
}

// Does not call the base's handler: the ticks must be in VINCULOS before saveCurrent stores the
// record. Outside Insert and Edit it does nothing. With no ticks an empty text is written.
void TfrmMensagensCC::BTNSalvarClick()
{
    run([this] {
        ds::Dataset* d = dataset(0);
        if (!d || (d->state() != ds::DatasetState::Insert && d->state() != ds::DatasetState::Edit))
            return;
        d->fieldByName(QStringLiteral("VINCULOS")).setAsString(listaVinculos(marcados()));
        saveCurrent();
    });
}

// The refill comes after the base has cancelled, so the ticks return to those of the record then
// current.
void TfrmMensagensCC::BTNCancelarClick()
{
    TfrmCadastro::BTNCancelarClick();
    CarregaVinculos();
}

// Refills after the deletion, as the current row may be another one or there may be none left.
void TfrmMensagensCC::BTNExcluirClick()
{
    TfrmCadastro::BTNExcluirClick();
    CarregaVinculos();
}

// Pads the typed registration with zeros on the left: "123" becomes "0000123". Blanks around it do
// not count towards the length. An empty edit stays empty, and seven or more characters are left
// as typed.
void TfrmMensagensCC::padMatricula()
{
    ds::Dataset* d = dataset(0);
    // Leaving the edit while merely browsing must not write to the record.
    if (!d || (d->state() != ds::DatasetState::Insert && d->state() != ds::DatasetState::Edit))
        return;
    ds::Field& f = d->fieldByName(QStringLiteral("MATRICULA"));
    const QString texto = f.asString().trimmed();
    if (!texto.isEmpty() && texto.size() < 7)
        f.setAsString(texto.rightJustified(7, u'0'));
}

} // namespace payslips::forms
