#include "ui/SavedScreens.h"

#include "data/FuncaoGeral.h"
#include "data/FuncaoGeralArquivos.h"
#include "platform/dataset/ClientDataset.h"
#include "platform/system/Folders.h"
#include "platform/system/Installation.h"
#include "platform/system/PrivateFile.h"

#include <QAbstractSpinBox>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QListWidget>
#include <QRadioButton>
#include <QSet>
#include <QTreeWidget>

#include <optional>

namespace ui::telas {

namespace {
namespace savedscreens_impl {

const QString kCdsTela = QStringLiteral("CDSTELA.xml");
const QString kPacote = QStringLiteral("relatorio.zip");

int tagDe(const QObject* o)
{
    const QVariant v = o->property("tag");
    return v.isValid() ? v.toInt() : 0;
}

// The inner line edit of a combo or spin box is part of its owner.
bool parteDeOutro(const QWidget* w)
{
    const QObject* p = w->parent();
    return qobject_cast<const QComboBox*>(p) || qobject_cast<const QAbstractSpinBox*>(p);
}

std::optional<Tipo> tipoDe(QObject* o)
{
    if (auto* ds = qobject_cast<ds::ClientDataset*>(o))
        return tagDe(ds) == 1 ? std::optional<Tipo>(Tipo::Dataset) : std::nullopt;
    auto* w = qobject_cast<QWidget*>(o);
    if (!w || tagDe(w) != 0)
        return std::nullopt;
    if (qobject_cast<QComboBox*>(w))
        return Tipo::Combo;
    if (qobject_cast<QTreeWidget*>(w))
        return Tipo::ListView;
    if (qobject_cast<QDateEdit*>(w))
        return Tipo::DateEdit;
    if (auto* le = qobject_cast<QLineEdit*>(w))
        return parteDeOutro(le) ? std::nullopt : std::optional<Tipo>(Tipo::Edit);
    if (qobject_cast<QCheckBox*>(w))
        return Tipo::CheckBox;
    if (qobject_cast<QRadioButton*>(w))
        return Tipo::RadioButton;
    if (qobject_cast<QListWidget*>(w))
        return Tipo::CheckList;
    return std::nullopt;
}

void coletar(QObject* pai, std::vector<Componente>& out)
{
    for (QObject* o : pai->children()) {
        const QString nome = o->objectName();
        if (!nome.isEmpty() && !nome.startsWith(QLatin1String("qt_"))) {
            if (const auto t = tipoDe(o))
                out.push_back({o, *t, nome.toUpper()});
        }
        coletar(o, out);
    }
}

std::vector<FuncaoGeral::ItemListView> itensDe(const QTreeWidget* lista)
{
    std::vector<FuncaoGeral::ItemListView> itens;
    for (int i = 0; i < lista->topLevelItemCount(); ++i) {
        const QTreeWidgetItem* item = lista->topLevelItem(i);
        FuncaoGeral::ItemListView it;
        it.caption = item->text(0);
        for (int c = 1; c < lista->columnCount(); ++c)
            it.subItems << item->text(c);
        itens.push_back(it);
    }
    return itens;
}

void preencher(QTreeWidget* lista, const std::vector<FuncaoGeral::ItemListView>& itens)
{
    lista->clear();
    for (const auto& it : itens) {
        auto* item = new QTreeWidgetItem(lista);
        item->setText(0, it.caption);
        for (int c = 0; c < it.subItems.size(); ++c)
            item->setText(c + 1, it.subItems.at(c));
    }
}

QString indicesMarcados(const QListWidget* lista)
{
    QStringList out;
    for (int i = 0; i < lista->count(); ++i)
        if (lista->item(i)->checkState() == Qt::Checked)
            out << QString::number(i);
    return out.join(QLatin1Char(','));
}

void marcarIndices(QListWidget* lista, const QString& texto)
{
    QSet<int> marcados;
    for (const QString& parte : texto.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        bool ok = false;
        const int i = parte.trimmed().toInt(&ok);
        if (ok)
            marcados.insert(i);
    }
    for (int i = 0; i < lista->count(); ++i)
        lista->item(i)->setCheckState(marcados.contains(i) ? Qt::Checked : Qt::Unchecked);
}

QString caminhoNaPasta(const QString& pasta, const QString& nome)
{
    return QDir::cleanPath(QDir(pasta).absolutePath() + QLatin1Char('/') + nome);
}

void esvaziar(const QString& pasta)
{
    if (QDir(pasta).exists())
        sys::deleteFilesIn(pasta);
}

void prepararPasta(const QString& pasta)
{
    esvaziar(pasta);
    if (!QDir().mkpath(pasta))
        throw std::runtime_error(
            QStringLiteral("Não foi possível criar a pasta de trabalho %1.").arg(QDir::toNativeSeparators(pasta)).toStdString());
}

} // namespace savedscreens_impl
} // namespace

std::vector<Componente> componentesSalvos(QObject* form)
{
    std::vector<Componente> out;
    savedscreens_impl::coletar(form, out);
    return out;
}

ds::FieldKind tipoCampo(Tipo tipo)
{
    switch (tipo) {
    case Tipo::Combo: return ds::FieldKind::Integer;
    case Tipo::CheckBox:
    case Tipo::RadioButton: return ds::FieldKind::Boolean;
    default: return ds::FieldKind::Text;
    }
}

int tamanhoCampo(Tipo tipo)
{
    switch (tipo) {
    case Tipo::ListView:
    case Tipo::Edit:
    case Tipo::CheckList:
    case Tipo::Dataset: return 500;
    case Tipo::DateEdit: return 14;
    default: return 0;
    }
}

QString pastaTrabalho(const QString& raiz)
{
    QString r = raiz.isEmpty() ? sys::installationRoot() : raiz;
    if (!r.endsWith(QLatin1Char('/')))
        r += QLatin1Char('/');
    return r + QStringLiteral("temp/filtros/");
}

QString caminhoDentroDaPasta(const QString& pasta, const QString& guardado)
{
    if (guardado.trimmed().isEmpty())
        return {};
    const QString nome = QFileInfo(guardado).fileName();
    const QString dentro = sys::pathInsideFolder(pasta, nome);
    if (dentro.isEmpty() || QDir::cleanPath(guardado) != dentro)
        return {};
    const QFileInfo info(dentro);
    return info.exists() && info.isFile() ? dentro : QString();
}

void escreverTela(QObject* form, const QString& pasta)
{
    using namespace savedscreens_impl;
    prepararPasta(pasta);
    const std::vector<Componente> comps = componentesSalvos(form);

    ds::ClientDataset tela;
    for (const Componente& c : comps)
        tela.addField(c.campo, c.objeto->objectName(), tipoCampo(c.tipo), tamanhoCampo(c.tipo));
    tela.createDataset();
    tela.append();
    for (const Componente& c : comps) {
        ds::Field& f = tela.fieldByName(c.campo);
        switch (c.tipo) {
        case Tipo::Combo: f.setAsInt(static_cast<QComboBox*>(c.objeto)->currentIndex()); break;
        case Tipo::ListView: {
            const QString arquivo = caminhoNaPasta(pasta, c.campo + QStringLiteral(".lvf"));
            FuncaoGeral::SaveListViewToFile(itensDe(static_cast<QTreeWidget*>(c.objeto)), arquivo);
            f.setAsString(arquivo);
            break;
        }
        case Tipo::Edit: f.setAsString(static_cast<QLineEdit*>(c.objeto)->text()); break;
        case Tipo::DateEdit: f.setAsString(static_cast<QDateEdit*>(c.objeto)->text()); break;
        case Tipo::CheckBox: f.setAsBool(static_cast<QCheckBox*>(c.objeto)->isChecked()); break;
        case Tipo::RadioButton: f.setAsBool(static_cast<QRadioButton*>(c.objeto)->isChecked()); break;
        case Tipo::CheckList: f.setAsString(indicesMarcados(static_cast<QListWidget*>(c.objeto))); break;
        case Tipo::Dataset: {
            auto* d = static_cast<ds::ClientDataset*>(c.objeto);
            const QString arquivo = caminhoNaPasta(pasta, c.campo + QStringLiteral(".xml"));
            if (!d->isActive())
                d->createDataset();
            d->saveToFile(arquivo);
            f.setAsString(arquivo);
            break;
        }
        }
    }
    tela.post();
    tela.saveToFile(caminhoNaPasta(pasta, kCdsTela));
}

QByteArray empacotarTela(const QString& pasta)
{
    using namespace savedscreens_impl;
    const QString pacote = caminhoNaPasta(pasta, kPacote);
    try {
        QFile::remove(pacote);
        QStringList arquivos;
        const QStringList nomes = QDir(pasta).entryList(QDir::Files, QDir::Name);
        for (const QString& nome : nomes)
            arquivos << caminhoNaPasta(pasta, nome);
        FuncaoGeral::Comprimir(pacote, arquivos);
        QFile f(pacote);
        if (!f.open(QIODevice::ReadOnly))
            throw std::runtime_error("cannot read the packed screen");
        const QByteArray bytes = f.readAll();
        f.close();
        QFile::remove(pacote);
        return bytes;
    } catch (const std::exception& e) {
        QFile::remove(pacote);
        throw ErroEmpacotar(e.what());
    }
}

bool restaurarTela(QObject* form, const QByteArray& arquivo, const QString& pasta, data::MessageSink& mensagens)
{
    using namespace savedscreens_impl;
    const std::vector<Componente> comps = componentesSalvos(form);
    QString atual;   // the component being restored, for the message
    try {
        prepararPasta(pasta);
        const QString pacote = caminhoNaPasta(pasta, kPacote);
        {
            QFile f(pacote);
            if (!sys::openPrivate(f) || f.write(arquivo) != arquivo.size())
                throw std::runtime_error("cannot write the packed screen");
        }
        FuncaoGeral::Descomprimir(pacote, pasta, FuncaoGeral::kMaxBytesPacoteConfiguracao);
        QFile::remove(pacote);

        ds::ClientDataset tela;
        tela.loadFromFile(caminhoNaPasta(pasta, kCdsTela));
        tela.first();

        for (std::size_t i = 0; i < comps.size(); ++i) {
            const Componente& c = comps[i];
            atual = c.objeto->objectName() + QString::number(i);
            const ds::Field* f = tela.findField(c.campo);
            const db::Value v = f && !tela.isEmpty() ? f->value() : db::Value();
            switch (c.tipo) {
            case Tipo::Combo:
                if (!v.isNull())
                    static_cast<QComboBox*>(c.objeto)->setCurrentIndex(int(v.toInt()));
                break;
            case Tipo::ListView: {
                const QString caminho = caminhoDentroDaPasta(pasta, v.toString());
                if (!caminho.isEmpty()) {
                    std::vector<FuncaoGeral::ItemListView> itens;
                    if (FuncaoGeral::LoadListViewToFile(itens, caminho, mensagens))
                        preencher(static_cast<QTreeWidget*>(c.objeto), itens);
                }
                break;
            }
            case Tipo::Edit: static_cast<QLineEdit*>(c.objeto)->setText(v.toString()); break;
            case Tipo::DateEdit: {
                auto* de = static_cast<QDateEdit*>(c.objeto);
                const QDate d = QDate::fromString(v.toString(), de->displayFormat());
                if (d.isValid())
                    de->setDate(d);
                break;
            }
            case Tipo::CheckBox:
                if (!v.isNull())
                    static_cast<QCheckBox*>(c.objeto)->setChecked(v.toInt() != 0);
                break;
            case Tipo::RadioButton:
                if (!v.isNull())
                    static_cast<QRadioButton*>(c.objeto)->setChecked(v.toInt() != 0);
                break;
            case Tipo::CheckList: marcarIndices(static_cast<QListWidget*>(c.objeto), v.toString()); break;
            case Tipo::Dataset: {
                auto* d = static_cast<ds::ClientDataset*>(c.objeto);
                const QString caminho = v.isNull() ? QString() : caminhoDentroDaPasta(pasta, v.toString());
                if (caminho.isEmpty()) {
                    if (d->isActive())
                        d->emptyDataset();
                    else
                        d->createDataset();
                } else {
                    d->loadFromFile(caminho);
                }
                break;
            }
            }
        }
        esvaziar(pasta);
        return true;
    } catch (const std::exception&) {
        mensagens.show(data::kAttentionTitle, QStringLiteral("Erro ao tentar carregar relatório(") + atual + QLatin1Char(')'),
                       data::MessageSink::Icon::Warning);
        esvaziar(pasta);
        return false;
    }
}

} // namespace ui::telas
