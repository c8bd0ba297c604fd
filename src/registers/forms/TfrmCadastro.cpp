#include "registers/forms/TfrmCadastro.h"

#include "ui/FuncaoGeralTela.h"

#include "data/TDMSAGRESPI.h"
#include "data/TdmSagres.h"
#include "data/FuncaoGeralLookups.h"
#include "data/MessageSink.h"
#include "data/TDm.h"
#include "data/TDmPesquisa.h"
#include "platform/dataset/Dataset.h"
#include "registers/Cargos.h"
#include "platform/dataset/DatasetError.h"
#include "ui/DBCheckBox.h"
#include "ui/AjusteTela.h"
#include "ui/DBDateEdit.h"
#include "ui/DBEdit.h"
#include "ui/DBGrid.h"
#include "ui/DBLookupCombo.h"
#include "ui/DBMemo.h"
#include "ui/LimiteTexto.h"
#include "ui/DataSource.h"
#include "ui/ExceptionHook.h"
#include "ui/SearchWriteBack.h"
#include "ui/TFormSearch.h"
#include "ui/TFrmPesquisa.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QScrollArea>
#include <QScrollBar>
#include <QTabWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace registers::forms {

namespace {
namespace cadastro_impl {

// The width a line of check boxes may take in a group.
constexpr int kCheckLineWidth = 640;

QString keyOf(int source, const QString& field)
{
    return QString::number(source) + QLatin1Char(':') + field.toUpper();
}

// The text a List or Radio control compares with its stored values: exact
// first (a trailing blank is part of some codes), else trimmed (CHAR columns
// come back padded).
int itemForField(const FieldDescription& f, const ds::Field* field)
{
    if (!field || field->isNull())
        return -1;
    const QString raw = field->value().toString();
    for (int i = 0; i < f.items.size(); ++i)
        if (storedValue(f, i) == raw)
            return i;
    return itemOfValue(f, raw.trimmed().isEmpty() ? QString() : raw.trimmed());
}

// A drop-down list storing the description's value of the chosen item.
class ChoiceCombo : public QComboBox
{
public:
    ChoiceCombo(const FieldDescription& f, ui::DataSource* source, QWidget* parent)
        : QComboBox(parent)
        , m_desc(f)
        , m_link(this)
    {
        addItems(f.items);
        m_link.onRead = [this](const ds::Field* field) { setCurrentIndex(itemForField(m_desc, field)); };
        m_link.onWrite = [this](ds::Field& field) {
            if (currentIndex() < 0)
                field.clear();
            else
                field.setText(storedValue(m_desc, currentIndex()));
        };
        connect(this, &QComboBox::activated, this, [this] {
            if (!m_link.canModify()) {
                m_link.reset();
                return;
            }
            m_link.setModified(true);
            ui::runGuarded([this] { m_link.updateRecord(); });
        });
        m_link.setFieldName(f.field);
        m_link.setDataSource(source);
    }

private:
    FieldDescription m_desc;
    ui::FieldLink m_link;
};

// A radio group storing the description's value of the chosen item.
class ChoiceRadio : public QGroupBox
{
public:
    ChoiceRadio(const FieldDescription& f, ui::DataSource* source, QWidget* parent)
        : QGroupBox(f.caption, parent)
        , m_desc(f)
        , m_link(this)
    {
        auto* layout = new QHBoxLayout(this);
        for (int i = 0; i < f.items.size(); ++i) {
            auto* b = new QRadioButton(f.items[i], this);
            b->setObjectName(objectNameOf(f) + QString::number(i));
            m_group.addButton(b, i);
            layout->addWidget(b);
        }
        layout->addStretch(1);
        m_link.onRead = [this](const ds::Field* field) { choose(itemForField(m_desc, field)); };
        m_link.onWrite = [this](ds::Field& field) {
            const int i = m_group.checkedId();
            if (i < 0)
                field.clear();
            else
                field.setText(storedValue(m_desc, i));
        };
        connect(&m_group, &QButtonGroup::idClicked, this, [this](int) {
            if (!m_link.canModify()) {
                m_link.reset();
                return;
            }
            m_link.setModified(true);
            ui::runGuarded([this] { m_link.updateRecord(); });
        });
        m_link.setFieldName(f.field);
        m_link.setDataSource(source);
    }

    static QString objectNameOf(const FieldDescription& f)
    {
        return f.objectName.isEmpty() ? QStringLiteral("rg") + f.field : f.objectName;
    }

private:
    void choose(int index)
    {
        m_group.setExclusive(false);
        for (QAbstractButton* b : m_group.buttons())
            b->setChecked(m_group.id(b) == index);
        m_group.setExclusive(true);
    }

    FieldDescription m_desc;
    ui::FieldLink m_link;
    QButtonGroup m_group;
};

} // namespace cadastro_impl
} // namespace

using namespace cadastro_impl;

TfrmCadastro::TfrmCadastro(RegisterDescription description, RegisterEnv env, QWidget* parent)
    : TfrmBase(env.context, parent)
    , m_desc(std::move(description))
    , m_env(std::move(env))
{
    if (!m_env.dm)
        throw std::invalid_argument("TfrmCadastro: the main data module is required");
    m_uf = m_env.uf.trimmed().toUpper();
    setObjectName(m_desc.formClass);
    setWindowTitle(m_desc.caption);
    if (!m_desc.codigoform.isEmpty() && context().codigoform.isEmpty())
        setCodigoform(m_desc.codigoform);
    // The base cleared nomeform; the form in front is this one.
    if (context().nomeform && !m_desc.nomeform.isEmpty())
        *context().nomeform = m_desc.nomeform;

    if (m_desc.askDelete)
        setDeleteQuestion(m_desc.deleteQuestion, m_desc.deleteTitle.isEmpty() ? data::kAppTitle : m_desc.deleteTitle);
    else
        setDeleteWithoutQuestion();
    setRights(m_desc.rightInsert, m_desc.rightEdit, m_desc.rightDelete);
    setOlderRegisterKeys(m_desc.olderKeys);
    for (int i = 0; i < kDataSourceCount; ++i)
        setFormCheck(i, false);
    for (const auto& s : m_desc.sources) {
        dataSource(s.index)->setDataset(&sharedDataset(s.dataset));
        setFormCheck(s.index, s.formCheck);
    }

    build();
    connect(BTNLocalizar, &QPushButton::clicked, this, [this] { BTNLocalizarClick(); });
    for (const auto& s : m_desc.sources) {
        const int index = s.index;
        connect(dataSource(index), &ui::DataSource::dataChanged, this, [this, index](ds::Field* f) {
            if (!f)
                refreshNames(index);
            else if (m_names.contains(keyOf(index, f->name())))
                refreshNames(index);
        });
    }
    resize(m_desc.width, m_desc.height);
    openLists();
}

TfrmCadastro::~TfrmCadastro() = default;

// ------------------------------------------------------------ building

void TfrmCadastro::build()
{
    auto* area = new QVBoxLayout(dataArea());
    area->setContentsMargins(0, 0, 0, 0);

    // Pages and the widget that holds each page's controls.
    QHash<QString, QWidget*> pageWidgets;
    QWidget* firstPage = dataArea();
    QWidget* fieldsHolder = new QWidget(dataArea());
    // With the list below the pages, a page taller than the screen scrolls by itself, so that
    // the list keeps its rows in view (on a 768-pixel screen the whole form would scroll instead,
    // leaving only the list's header row on the screen).
    const bool listaAbaixo = std::any_of(m_desc.sources.begin(), m_desc.sources.end(), [](const SourceDescription& s) {
        return !s.columns.empty() && s.page.isEmpty();
    });
    QList<QScrollArea*> rolagens;
    if (!m_desc.pages.empty()) {
        m_tabs = new QTabWidget(dataArea());
        m_tabs->setObjectName(QStringLiteral("PageControl"));
        for (std::size_t i = 0; i < m_desc.pages.size(); ++i) {
            const auto& p = m_desc.pages[i];
            auto* w = new QWidget(m_tabs);
            w->setObjectName(QStringLiteral("Tab") + QString::number(int(i)));
            new QVBoxLayout(w);
            if (listaAbaixo) {
                auto* rolagem = new ui::PaginaRolavel(m_tabs);
                rolagem->setObjectName(QStringLiteral("Rolagem") + QString::number(int(i)));
                rolagem->setWidget(w);
                rolagens << rolagem;
                m_tabs->addTab(rolagem, p.caption);
            } else {
                m_tabs->addTab(w, p.caption);
            }
            m_tabs->setTabVisible(int(i), RegisterDescription::shownFor(p.ufs, m_uf));
            pageWidgets.insert(p.caption, w);
            m_pageOfTab.push_back(int(i));
        }
        firstPage = pageWidgets.value(m_desc.pages.front().caption);
        // With the list below, the pages take their fields' height and the list what remains.
        area->addWidget(m_tabs, listaAbaixo ? 0 : 1);
        delete fieldsHolder;
        fieldsHolder = nullptr;
        connect(m_tabs, &QTabWidget::currentChanged, this, [this](int i) { onTabChanged(i); });
    } else {
        new QVBoxLayout(fieldsHolder);
        fieldsHolder->layout()->setContentsMargins(0, 0, 0, 0);
        area->addWidget(fieldsHolder);
        firstPage = fieldsHolder;
    }

    // One form layout per page and per group, made when first needed.
    QHash<QString, QFormLayout*> forms;
    auto formFor = [&](const QString& page, const QString& group) -> QFormLayout* {
        const QString key = page + QLatin1Char('\x1f') + group;
        if (auto* f = forms.value(key))
            return f;
        QWidget* holder = page.isEmpty() ? firstPage : pageWidgets.value(page, firstPage);
        auto* pageLayout = static_cast<QVBoxLayout*>(holder->layout());
        QFormLayout* form = nullptr;
        if (group.isEmpty()) {
            auto* w = new QWidget(holder);
            form = new QFormLayout(w);
            form->setContentsMargins(0, 0, 0, 0);
            pageLayout->insertWidget(pageLayout->count(), w);
        } else {
            auto* box = new QGroupBox(group, holder);
            box->setObjectName(QStringLiteral("GB") + group.simplified().remove(QLatin1Char(' ')));
            form = new QFormLayout(box);
            pageLayout->insertWidget(pageLayout->count(), box);
        }
        forms.insert(key, form);
        return form;
    };

    // The check boxes of a group sit side by side, up to four to a line (fewer when their
    // captions are long, so that the group stays within the screen's width).
    QHash<QFormLayout*, QPair<QGridLayout*, QList<QWidget*>>> checkGrids;
    QWidget* previous = nullptr;
    for (const auto& f : m_desc.fields) {
        if (!RegisterDescription::shownFor(f.ufs, m_uf))
            continue;
        QFormLayout* form = formFor(f.page, f.group);
        if (f.kind == ControlKind::Check && !f.group.isEmpty()) {
            auto& [grid, boxes] = checkGrids[form];
            if (!grid) {
                auto* holder = new QWidget(form->parentWidget());
                grid = new QGridLayout(holder);
                grid->setContentsMargins(0, 0, 0, 0);
                form->addRow(holder);
            }
            QWidget* w = makeControl(f, grid->parentWidget());
            if (!f.tip.isEmpty())
                w->setToolTip(f.tip);
            boxes << w;
            if (previous)
                setTabOrder(previous, w);
            previous = w;
            continue;
        }
        QWidget* w = makeControl(f, form->parentWidget());
        if (!f.tip.isEmpty())
            w->setToolTip(f.tip);
        if (f.kind == ControlKind::Check || f.kind == ControlKind::Radio)
            form->addRow(w);
        else
            form->addRow(f.caption, w);
        QWidget* focusable = w;
        if (f.kind == ControlKind::Code)
            focusable = w->findChild<ui::DBEdit*>();
        if (previous && focusable)
            setTabOrder(previous, focusable);
        if (focusable)
            previous = focusable;
    }

    for (const auto& [grid, boxes] : std::as_const(checkGrids)) {
        int widest = 1;
        for (QWidget* b : boxes)
            widest = std::max(widest, b->sizeHint().width());
        const int perLine = std::clamp(kCheckLineWidth / widest, 1, 4);
        for (int i = 0; i < int(boxes.size()); ++i)
            grid->addWidget(boxes[i], i / perLine, i % perLine);
    }

    // The grids: on their page, or below the pages when they name none.
    for (const auto& s : m_desc.sources) {
        if (s.columns.empty())
            continue;
        auto* g = new ui::DBGrid(dataSource(s.index), dataArea());
        g->setObjectName(QStringLiteral("DBGrid") + QString::number(s.index + 1));
        QStringList fields, titles;
        for (const auto& c : s.columns) {
            fields << c.field;
            titles << c.title;
        }
        g->setColumns(fields, titles);
        g->setMinimumHeight(120);
        QWidget* placed = g;
        if (!s.gridGroup.isEmpty()) {
            auto* box = new QGroupBox(s.gridGroup, dataArea());
            box->setObjectName(QStringLiteral("GB") + s.gridGroup.simplified().remove(QLatin1Char(' ')));
            (new QVBoxLayout(box))->addWidget(g);
            placed = box;
        }
        if (!s.page.isEmpty() && pageWidgets.contains(s.page))
            static_cast<QVBoxLayout*>(pageWidgets.value(s.page)->layout())->addWidget(placed, 1);
        else
            area->addWidget(placed, 1);
        m_grids.insert(s.index, g);
    }
    for (auto* holder : pageWidgets)
        static_cast<QVBoxLayout*>(holder->layout())->addStretch(0);
    // A scrolling page keeps the width its fields need (it scrolls only up and down).
    for (QScrollArea* rolagem : std::as_const(rolagens))
        rolagem->setMinimumWidth(rolagem->widget()->minimumSizeHint().width()
                                 + rolagem->verticalScrollBar()->sizeHint().width());
}

QWidget* TfrmCadastro::makeControl(const FieldDescription& f, QWidget* parent)
{
    ui::DataSource* src = dataSource(f.source);
    const QString name = f.objectName.isEmpty() ? QStringLiteral("ed") + f.field : f.objectName;
    const QString key = keyOf(f.source, f.field);
    QWidget* result = nullptr;

    auto lineEdit = [&](ui::DBEdit* e) {
        if (f.maxLength > 0)
            e->setMaxLength(f.maxLength);
        // The base makes every edit upper case; only UpperText asks for it here.
        if (f.kind != ControlKind::UpperText)
            e->setProperty("upperCase", QStringLiteral("false"));
        else
            e->setUpperCase(true);
        return e;
    };

    switch (f.kind) {
    case ControlKind::Text:
    case ControlKind::UpperText:
    case ControlKind::Money: {
        auto* e = lineEdit(new ui::DBEdit(src, f.field, parent));
        // The edit takes the field's size whenever a row shows; a narrower limit holds as a validator.
        if (f.maxLength > 0)
            e->setValidator(new QRegularExpressionValidator(
                QRegularExpression(QStringLiteral(".{0,%1}").arg(f.maxLength)), e));
        result = e;
        break;
    }
    case ControlKind::ReadOnly: {
        auto* e = lineEdit(new ui::DBEdit(src, f.field, parent));
        // It only shows: editing the record does not open it to typing.
        e->link().onEditable = [e](bool) { e->setReadOnly(true); };
        e->setReadOnly(true);
        e->setFocusPolicy(Qt::NoFocus);
        result = e;
        break;
    }
    case ControlKind::Masked: {
        auto* e = lineEdit(new ui::DBEdit(src, f.field, parent));
        e->setInputMask(f.mask);
        // The mask's punctuation is for the eye: only the letters and digits typed are stored
        // (a CNPJ as 14 digits, an agency as its four digits and check character).
        e->link().onWrite = [e](ds::Field& field) {
            QString raw;
            for (QChar c : e->text())
                if (c.isLetterOrNumber())
                    raw += c;
            field.setText(raw);
        };
        result = e;
        break;
    }
    case ControlKind::Number: {
        auto* e = lineEdit(new ui::DBEdit(src, f.field, parent));
        const QString digits = f.maxLength > 0 ? QStringLiteral("[0-9]{0,%1}").arg(f.maxLength) : QStringLiteral("[0-9]*");
        e->setValidator(new QRegularExpressionValidator(QRegularExpression(digits), e));
        result = e;
        break;
    }
    case ControlKind::Date: {
        auto* e = new ui::DBDateEdit(src, f.field, parent);
        e->setProperty("upperCase", QStringLiteral("false"));
        result = e;
        break;
    }
    case ControlKind::Check: {
        auto* c = new ui::DBCheckBox(f.caption, src, f.field, parent);
        c->setValues(f.checked, f.unchecked);
        result = c;
        break;
    }
    case ControlKind::List:
        result = new ChoiceCombo(f, src, parent);
        break;
    case ControlKind::Radio:
        result = new ChoiceRadio(f, src, parent);
        break;
    case ControlKind::Memo: {
        auto* m = new ui::DBMemo(src, f.field, parent);
        m->setMinimumHeight(m->fontMetrics().lineSpacing() * 4);
        if (f.maxLength > 0)
            ui::limitarTexto(m, f.maxLength);
        result = m;
        break;
    }
    case ControlKind::Lookup: {
        auto* list = new ds::Dataset(m_env.dm->VADIravid, this);
        list->setObjectName(name + QStringLiteral("Lista"));
        list->setSql(f.lookupSql);
        list->setReadOnly(true);
        auto* c = new ui::DBLookupCombo(src, f.field, parent);
        ui::runGuarded([list] { list->open(); });
        c->setLookup(list, f.lookupKey, f.lookupShow);
        result = c;
        break;
    }
    case ControlKind::Code: {
        auto* holder = new QWidget(parent);
        auto* row = new QHBoxLayout(holder);
        row->setContentsMargins(0, 0, 0, 0);
        auto* e = lineEdit(new ui::DBEdit(src, f.field, holder));
        e->setObjectName(name);
        e->setMaximumWidth(110);
        auto* label = new QLabel(holder);
        label->setObjectName(QStringLiteral("L") + f.field);
        // A long name wraps within the form's width instead of widening the form past the screen.
        label->setWordWrap(true);
        label->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        row->addWidget(e);
        row->addWidget(label, 1);
        const QString field = f.field;
        const int source = f.source;
        ui::aoPressionarF2(e, [this, field, source] { searchCode(field, source); });
        m_names.insert(key, label);
        m_controls.insert(key, e);
        holder->setObjectName(name + QStringLiteral("Painel"));
        return holder;
    }
    }
    // A list of long items keeps a moderate width in the form; its drop-down shows them whole, and
    // so does the list itself, across lines when its row is narrower than the chosen item.
    if (auto* combo = qobject_cast<QComboBox*>(result)) {
        ui::listaCompacta(combo);
        ui::textoInteiro(combo);
    }
    result->setObjectName(name);
    m_controls.insert(key, result);
    return result;
}

// ------------------------------------------------------------ access

ds::Dataset& TfrmCadastro::sharedDataset(const QString& name) const
{
    const int dot = name.indexOf(QLatin1Char('.'));
    if (dot < 0)
        return m_env.dm->dataset(name);
    const QString module = name.left(dot);
    const QString inner = name.mid(dot + 1);
    if (module == QLatin1String("TdmSagres") && m_env.sagres)
        return m_env.sagres->dataset(inner);
    if (module == QLatin1String("TDMSAGRESPI") && m_env.sagresPi)
        return m_env.sagresPi->dataset(inner);
    throw ds::DatasetError(QStringLiteral("Conjunto de dados desconhecido: ") + name);
}

void TfrmCadastro::setFieldVisible(const QString& field, bool visible, int source)
{
    QWidget* w = control(field, source);
    if (!w)
        return;
    // A code field's edit sits in its panel, which is the row's widget.
    QWidget* row = w;
    if (const FieldDescription* f = m_desc.field(field, source); f && f->kind == ControlKind::Code)
        row = w->parentWidget();
    if (auto* form = qobject_cast<QFormLayout*>(row->parentWidget() ? row->parentWidget()->layout() : nullptr)) {
        int r = -1;
        QFormLayout::ItemRole role;
        form->getWidgetPosition(row, &r, &role);
        if (r >= 0) {
            form->setRowVisible(r, visible);
            return;
        }
    }
    row->setVisible(visible);
}

ds::Dataset* TfrmCadastro::dataset(int source) const
{
    return dataSource(source)->dataset();
}

QWidget* TfrmCadastro::control(const QString& field, int source) const
{
    return m_controls.value(keyOf(source, field)).data();
}

QWidget* TfrmCadastro::controleDoCampo(const ds::Dataset& d, const QString& campo) const
{
    for (int source = 0; source < kDataSourceCount; ++source)
        if (dataset(source) == &d)
            if (QWidget* w = control(campo.toUpper(), source))
                return w;
    return ui::TfrmBase::controleDoCampo(d, campo);
}

QLabel* TfrmCadastro::nameLabel(const QString& field, int source) const
{
    return m_names.value(keyOf(source, field)).data();
}

ui::DBGrid* TfrmCadastro::grid(int source) const
{
    return m_grids.value(source).data();
}

int TfrmCadastro::pageIndex(const QString& caption) const
{
    for (std::size_t i = 0; i < m_desc.pages.size(); ++i)
        if (m_desc.pages[i].caption == caption)
            return int(i);
    return -1;
}

bool TfrmCadastro::choosePage(const QString& caption)
{
    const int i = pageIndex(caption);
    if (!m_tabs || i < 0 || !m_tabs->isTabVisible(i))
        return false;
    m_tabs->setCurrentIndex(i);
    return m_tabs->currentIndex() == i;
}

QDate TfrmCadastro::today() const
{
    return m_env.today ? m_env.today() : QDate::currentDate();
}

// ------------------------------------------------------------ pages

bool TfrmCadastro::canLeavePage(int from, int to) const
{
    if (from < 0 || from >= int(m_desc.pages.size()) || to < 0 || to >= int(m_desc.pages.size()))
        return true;
    const int fromSource = m_desc.pages[std::size_t(from)].source;
    const int toSource = m_desc.pages[std::size_t(to)].source;
    return fromSource == toSource || !dataSource(fromSource)->isEditing();
}

void TfrmCadastro::onTabChanged(int index)
{
    if (m_revertingTab)
        return;
    if (!canLeavePage(m_currentTab, index)) {
        m_revertingTab = true;
        m_tabs->setCurrentIndex(m_currentTab);
        m_revertingTab = false;
        return;
    }
    m_currentTab = index;
    if (index >= 0 && index < int(m_desc.pages.size()))
        IndiceDataSource = m_desc.pages[std::size_t(index)].source;
    refreshState();
    pageChanged(index);
}

void TfrmCadastro::pageChanged(int) {}

// ------------------------------------------------------------ lists

void TfrmCadastro::openLists()
{
    for (const auto& s : m_desc.sources) {
        if (!s.openOnStart)
            continue;
        ds::Dataset& d = sharedDataset(s.dataset);
        run([&] {
            if (!s.listSql.isEmpty())
                d.setSql(s.listSql);
            else if (d.isActive())
                return;
            d.open();
        });
    }
}

void TfrmCadastro::rereadAndLocate(int source, const std::vector<db::Value>& keyValues)
{
    ds::Dataset* d = dataset(source);
    const SourceDescription* s = m_desc.source(source);
    if (!d || !s)
        return;
    if (!s->listSql.isEmpty())
        d->setSql(s->listSql);
    d->open();
    if (!s->keys.isEmpty() && int(keyValues.size()) == s->keys.size())
        d->locate(s->keys, keyValues);
}

void TfrmCadastro::refreshNames(int source)
{
    for (const auto& f : m_desc.fields) {
        if (f.source != source || f.kind != ControlKind::Code || f.nameSql.isEmpty())
            continue;
        QLabel* label = nameLabel(f.field, source);
        ds::Dataset* d = dataset(source);
        if (!label)
            continue;
        QString name;
        const ds::Field* field = d && d->isActive() && !d->isEmpty() ? d->findField(f.field) : nullptr;
        const QString code = field ? field->value().toString().trimmed() : QString();
        if (!code.isEmpty()) {
            const db::Value param = field->kind() == ds::FieldKind::Integer ? FuncaoGeral::ParamInteiro(code)
                                                                           : db::Value(code);
            run([&] {
                name = FuncaoGeral::FindBySql(FuncaoGeral::ContextoDe(*m_env.dm, nullptr, m_env.sqlEnv), f.nameSql,
                                              {{QStringLiteral("CODIGO"), param}}, f.nameColumn);
            });
        }
        label->setText(name);
        label->setToolTip(name);
    }
}

// ------------------------------------------------------------ searches

std::optional<db::Value> TfrmCadastro::runSearch(const QString& list, const QString& key)
{
    // The SAGRES-PB lists read that database, which may not be attached.
    if (m_env.pesquisa && m_env.pesquisa->hasList(list) && m_env.pesquisa->list(list).sagres
        && !(m_env.sagres && m_env.sagres->isSagresPBConnected())) {
        messages().show(data::kAppTitle, kMsgSagresDesconectado, data::MessageSink::Icon::Warning);
        return std::nullopt;
    }
    if (m_env.searchDialog)
        return m_env.searchDialog(list, key);
    if (!m_env.pesquisa || !m_env.pesquisa->hasList(list)) {
        messages().show(data::kAppTitle, QStringLiteral("A pesquisa não está disponível."));
        return std::nullopt;
    }
    if (ui::AbrirPesquisa(*m_env.pesquisa, list, nullptr, nullptr, this, QString(), QString(), m_env.sqlEnv) != 1)
        return std::nullopt;
    ds::Dataset* chosen = m_env.pesquisa->list(list).dataset;
    if (!chosen || !chosen->isActive() || chosen->isEmpty())
        return std::nullopt;
    return chosen->fieldByName(key).value();
}

std::optional<db::Value> TfrmCadastro::runOlderSearch(const QString& tabSearch, const QString& key)
{
    if (m_env.searchDialog)
        return m_env.searchDialog(tabSearch, key);
    ui::FormSearchContext ctx;
    ctx.dm = m_env.dm;
    ctx.aux = m_env.aux;
    ctx.env = m_env.sqlEnv;
    ctx.nomeform = m_desc.nomeform;
    ctx.tabSearch = tabSearch;
    ui::WidgetWriteBackTarget alvo(this, m_env.dm, m_env.sqlEnv);
    ui::TFormSearch busca(ctx, &alvo, nullptr, this);
    busca.exec();
    return std::nullopt;
}

void TfrmCadastro::teclaF3()
{
    if (m_desc.f3TabSearch.isEmpty()) {
        TfrmBase::teclaF3();
        return;
    }
    ds::Dataset* d = activeDataSource()->dataset();
    if (!d || d->isEditing())
        return;
    run([&] {
        const auto chosen = runOlderSearch(m_desc.f3TabSearch, m_desc.searchKey);
        if (chosen && !chosen->isNull() && d->isActive())
            d->locate(m_desc.searchKey, *chosen);
    });
}

bool TfrmCadastro::searchCode(const QString& field, int source)
{
    const FieldDescription* f = m_desc.field(field, source);
    ds::Dataset* d = dataset(source);
    if (!f || (f->searchList.isEmpty() && f->tabSearch.isEmpty()) || !d || !d->isEditing())
        return false;
    bool written = false;
    run([&] {
        const auto chosen = f->tabSearch.isEmpty() ? runSearch(f->searchList, f->searchKey)
                                                   : runOlderSearch(f->tabSearch, f->searchKey);
        if (!chosen || chosen->isNull())
            return;
        d->fieldByName(f->field).setValue(*chosen);
        written = true;
    });
    return written;
}

void TfrmCadastro::BTNLocalizarClick()
{
    if (m_desc.searchList.isEmpty())
        return;
    ds::Dataset* d = activeDataSource()->dataset();
    if (!d || d->isEditing())
        return;
    run([&] {
        const auto chosen = runSearch(m_desc.searchList, m_desc.searchKey);
        if (chosen && !chosen->isNull() && d->isActive())
            d->locate(m_desc.searchKey, *chosen);
    });
}

// ------------------------------------------------------------ buttons

void TfrmCadastro::focusField(const QString& field, int source)
{
    if (QWidget* w = control(field, source); w && w->isEnabled())
        w->setFocus(Qt::OtherFocusReason);
}

bool TfrmCadastro::newRecord()
{
    if (!insertRecord())
        return false;
    ds::Dataset* d = activeDataSource()->dataset();
    for (const auto& v : m_desc.onNew) {
        if (v.source != IndiceDataSource)
            continue;
        ds::Field& f = d->fieldByName(v.field);
        if (v.value == kToday)
            f.setAsDate(today());
        else
            f.setAsString(v.value);
    }
    if (!m_desc.focusOnNew.isEmpty())
        focusField(m_desc.focusOnNew, IndiceDataSource);
    return true;
}

bool TfrmCadastro::editCurrent()
{
    if (!editRecord())
        return false;
    if (!m_desc.focusOnEdit.isEmpty())
        focusField(m_desc.focusOnEdit, IndiceDataSource);
    return true;
}

bool TfrmCadastro::saveCurrent()
{
    const int source = IndiceDataSource;
    ds::Dataset* d = activeDataSource()->dataset();
    const bool inserting = d && d->state() == ds::DatasetState::Insert;
    if (!saveRecord())
        return false;
    const SourceDescription* s = m_desc.source(source);
    if (inserting && s && s->rereadAfterInsert && !s->keys.isEmpty()) {
        std::vector<db::Value> keys;
        for (const QString& k : s->keys)
            keys.push_back(d->fieldByName(k).value());
        rereadAndLocate(source, keys);
    }
    return true;
}

void TfrmCadastro::BTNnovoClick()
{
    run([this] { newRecord(); });
}

void TfrmCadastro::BTNeditarClick()
{
    run([this] { editCurrent(); });
}

void TfrmCadastro::BTNSalvarClick()
{
    run([this] { saveCurrent(); });
}

} // namespace registers::forms
