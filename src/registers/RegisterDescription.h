#pragma once
// The description of a register form as data: its caption and keys, the
// shared datasets it works on (one per data source, with the statement its
// list is read with and the grid's columns), the pages by state, the controls
// bound to fields, what New fills, the delete question and the rights asked.
// registers::forms::TfrmCadastro builds the form from it; a register with
// rules of its own derives from that form and overrides the buttons it needs.
//
// Nothing here knows widgets: the description is plain text and numbers, so
// the rules' tests can read the same tables the forms are built from.

#include <QString>
#include <QStringList>

#include <vector>

namespace registers {

// How a control shows and writes its field.
enum class ControlKind {
    Text,       // line edit, as typed
    UpperText,  // line edit, typed letters become capitals
    ReadOnly,   // line edit that only shows (a generated key)
    Masked,     // line edit with an input mask (`mask`)
    Number,     // line edit taking digits only
    Money,      // line edit of an amount ("1.234,56" accepted)
    Date,       // date entry with its calendar
    Check,      // check box storing `checked` / `unchecked` ('S'/'N')
    List,       // drop-down list of `items`; stores `values`, or the item's first `storeChars` characters
    Radio,      // radio group of `items`, storing as List does
    Code,       // code edit: F2 opens `searchList` and writes its `searchKey`; `nameSql` gives the name beside
    Lookup,     // drop-down over the rows of `lookupSql`, storing `lookupKey` and showing `lookupShow`
    Memo,       // multi-line text (Enter makes a new line); `maxLength` caps what is typed
};

// One control bound to one field of a data source.
struct FieldDescription
{
    QString field;              // column of the data source's dataset
    QString caption;            // label shown with the control (empty: none; a box shows it as its text)
    ControlKind kind = ControlKind::Text;
    int source = 0;             // data source 0 to 4
    QString objectName;         // the control's object name (empty: "ed" + field)
    QString page;               // page caption (empty: the first page)
    QString group;              // group box caption on that page (empty: none)
    QStringList ufs;            // states (PARAMS_SYSTEM.UF) that show it; empty: every state
    QStringList items;          // List and Radio: the items shown
    QStringList values;         // List and Radio: the value stored per item; empty: see storeChars
    int storeChars = 0;         // List and Radio without values: characters of the item stored (0: all)
    int otherItem = -1;         // List and Radio: the item a stored value that matches none shows (-1: no choice)
    QString checked = QStringLiteral("S");
    QString unchecked = QStringLiteral("N");
    QString mask;               // Masked: Qt input mask
    int maxLength = 0;          // line edits and memos: at most this many characters (0: the field's size)
    QString searchList;         // Code: the list of the search data module F2 opens
    QString searchKey = QStringLiteral("CODIGO");   // Code: column of the chosen row written
    QString tabSearch;          // Code: F2 opens the older search dialog over this key instead of searchList;
                                // its write-back (by the form's nomeform) writes the field
    QString nameSql;            // Code: statement with one parameter :CODIGO giving the name beside
    QString nameColumn = QStringLiteral("NOME");    // Code: the column of nameSql shown
    QString lookupSql;          // Lookup: the list's statement
    QString lookupKey;          // Lookup: column stored
    QString lookupShow;         // Lookup: column shown
    QString tip;                // the control's tip: what the field changes, where it is not plain (empty: none)
};

// A grid column: a field and its title.
struct ColumnDescription
{
    QString field;
    QString title;
};

// The dataset behind one data source.
struct SourceDescription
{
    int index = 0;              // data source 0 to 4
    QString dataset;            // shared dataset of the main data module (TDm::dataset)
    QString listSql;            // statement the form opens it with; empty: as it is
    QStringList keys;           // key fields; the saved row is made current by them after the list is read again
    std::vector<ColumnDescription> columns;   // the grid over this source; empty: no grid
    QString gridGroup;          // the grid sits in a group box of this caption (empty: bare)
    QString page;               // page that shows the grid (empty: the first page)
    bool formCheck = false;     // Save runs the form check on this source's record
    bool rereadAfterInsert = true;   // after saving a new record, read the list again in its order
    bool openOnStart = true;    // opened when the form opens (false: the form opens it when needed)
};

// A page of the form, shown only for the states it names.
struct PageDescription
{
    QString caption;
    int source = 0;             // the data source the buttons act on while the page is in front
    QStringList ufs;            // empty: every state
};

// A value New puts into the new record.
struct NewValue
{
    QString field;
    QString value;              // kToday: today's date
    int source = 0;
};
inline const QString kToday = QStringLiteral("$HOJE");

struct RegisterDescription
{
    QString formClass;          // the name the form registry knows it by ("TFrmNivelFuncional")
    QString caption;            // window caption
    QString nomeform;           // key name of the form in front while it is open (empty: left cleared)
    QString codigoform;         // permission code when the command sets none (empty: the command's)
    std::vector<SourceDescription> sources;
    std::vector<PageDescription> pages;         // empty: one page, no tabs
    std::vector<FieldDescription> fields;       // in the order they are laid out and tabbed through
    std::vector<NewValue> onNew;
    QString focusOnNew;         // field whose control takes the cursor on New (empty: the first input)
    QString focusOnEdit;        // the same on Edit
    // The delete question and its title; `askDelete` false deletes at once.
    bool askDelete = true;
    QString deleteQuestion = QStringLiteral("Tem certeza que deseja excluir o registro");
    QString deleteTitle;        // empty: the program's name
    // Rights asked before New, Edit and Delete; empty asks nothing.
    QString rightInsert = QStringLiteral("INSERIR");
    QString rightEdit = QStringLiteral("EDITAR");
    QString rightDelete = QStringLiteral("EXCLUIR");
    // The older registers' keys: Insert runs New while browsing, Enter in the grid goes to "&Novo".
    bool olderKeys = false;
    // F3 / "Localizar (F3)": the list of the search data module and its key column; the grid's
    // dataset is positioned on the chosen row. Empty: the button does nothing.
    QString searchList;
    QString searchKey = QStringLiteral("CODIGO");
    // The F3 key, while browsing, opens the older search dialog over this key (which positions the
    // shared dataset itself) instead of pressing "Localizar (F3)". Empty: the key presses the button.
    QString f3TabSearch;
    int width = 640;
    int height = 480;

    const SourceDescription* source(int index) const;
    const FieldDescription* field(const QString& name, int source = 0) const;
    // Whether a page, or a control, shows for the state.
    static bool shownFor(const QStringList& ufs, const QString& uf);
};

// The older registers' delete question: "Deseja realmente excluir este registro ?"
// titled "Zevor Ozoze - <name>".
QString olderDeleteQuestion();
QString olderDeleteTitle(const QString& registerName);

// The value a List or Radio control stores for its item `index` (empty for -1).
QString storedValue(const FieldDescription& f, int index);
// The item a stored value shows: the index of the first item whose stored
// value equals it (exactly: a trailing blank counts); `otherItem` when none
// does and the value is not empty; else -1 (no choice).
int itemOfValue(const FieldDescription& f, const QString& value);

} // namespace registers
