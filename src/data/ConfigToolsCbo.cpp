// "Corrigir CBO": the occupation list of the external Paradox table, read through pxlib.

#include "data/ConfigTools.h"

#include <stdexcept>

// The data library is linked with pxlib and defines ZZ_HAVE_PXLIB (src/data/CMakeLists.txt).
#if defined(ZZ_HAVE_PXLIB)

#include "platform/system/Cp1252.h"

#include <QFile>
#include <QFileInfo>

// pxlib's header declares its C functions without C linkage.
extern "C" {
#include <paradox.h>
}

namespace ferramentas {

namespace config_tools_cbo_impl {

// pxlib reports its errors through a callback; the last one is kept for the message.
void guardarErro(pxdoc_t*, int, const char* msg, void* data)
{
    if (data && msg)
        *static_cast<QString*>(data) = QString::fromLocal8Bit(msg);
}

struct Tabela
{
    pxdoc_t* doc = nullptr;
    QString erro;
    ~Tabela()
    {
        if (doc) {
            PX_close(doc);
            PX_delete(doc);
        }
    }
};

QString texto(pxdoc_t* doc, pxval_t* v)
{
    if (!v || v->isnull || !v->value.str.val)
        return {};
    const QString s = sys::fromCp1252(QByteArray(v->value.str.val, v->value.str.len > 0 ? v->value.str.len
                                                                                          : int(qstrlen(v->value.str.val))));
    (void)doc;
    return s.trimmed();
}

void liberar(pxdoc_t* doc, pxval_t** valores, int n)
{
    if (!valores)
        return;
    for (int i = 0; i < n; ++i) {
        if (!valores[i])
            continue;
        if ((valores[i]->type == pxfAlpha || valores[i]->type == pxfMemoBLOb || valores[i]->type == pxfBLOb
                || valores[i]->type == pxfFmtMemoBLOb || valores[i]->type == pxfGraphic
                || valores[i]->type == pxfOLE || valores[i]->type == pxfBytes || valores[i]->type == pxfBCD)
            && valores[i]->value.str.val)
            doc->free(doc, valores[i]->value.str.val);
        doc->free(doc, valores[i]);
    }
    doc->free(doc, valores);
}

} // namespace config_tools_cbo_impl

using namespace config_tools_cbo_impl;

bool leituraParadoxDisponivel() { return true; }

Resultado CorrigirCBO(db::Transaction& tx, const QString& arquivoParadox)
{
    Tabela t;
    t.doc = PX_new3(guardarErro, nullptr, nullptr, nullptr, &t.erro);
    if (!t.doc)
        throw std::runtime_error("Não foi possível iniciar a leitura da tabela de ocupações.");
    if (PX_open_file(t.doc, QFile::encodeName(arquivoParadox).constData()) < 0) {
        PX_delete(t.doc);
        t.doc = nullptr;
        throw std::runtime_error(QStringLiteral("Não foi possível abrir a tabela de ocupações \"%1\".%2")
                                     .arg(QFileInfo(arquivoParadox).fileName(),
                                         t.erro.isEmpty() ? QString() : QStringLiteral(" ") + t.erro)
                                     .toStdString());
    }
    const int nCampos = PX_get_num_fields(t.doc);
    pxfield_t* campos = PX_get_fields(t.doc);
    int iCodigo = -1;
    int iNome = -1;
    for (int i = 0; i < nCampos; ++i) {
        const QString nome = QString::fromLatin1(campos[i].px_fname);
        if (nome.compare(QLatin1String("CoCbo"), Qt::CaseInsensitive) == 0)
            iCodigo = i;
        else if (nome.compare(QLatin1String("NoCbo"), Qt::CaseInsensitive) == 0)
            iNome = i;
    }
    if (iCodigo < 0 || iNome < 0)
        throw std::runtime_error(QStringLiteral("A tabela \"%1\" não tem os campos CoCbo e NoCbo.")
                                     .arg(QFileInfo(arquivoParadox).fileName())
                                     .toStdString());

    Resultado r;
    const int nRegistros = PX_get_num_records(t.doc);
    for (int i = 0; i < nRegistros; ++i) {
        pxval_t** valores = PX_retrieve_record(t.doc, i);
        if (!valores)
            throw std::runtime_error(QStringLiteral("Não foi possível ler o registro %1 da tabela de ocupações.")
                                         .arg(i + 1)
                                         .toStdString());
        const QString codigo = texto(t.doc, valores[iCodigo]);
        const QString nome = texto(t.doc, valores[iNome]);
        liberar(t.doc, valores, nCampos);
        ++r.linhas;
        if (codigo.isEmpty() || nome.isEmpty() || codigo.size() > 6) {
            ++r.ignoradas;
            continue;
        }
        const db::Value existe = db::scalar(tx, QStringLiteral("SELECT 1 FROM CBO WHERE ID_CBO = :ID"), {{"ID", codigo}});
        if (!existe.isNull())
            continue;
        tx.execute(QStringLiteral("INSERT INTO CBO (ID_CBO, NOME) VALUES (:ID, :NOME)"),
                   {{"ID", codigo}, {"NOME", nome.left(200)}});
        tx.commitRetaining();
        ++r.gravadas;
    }
    return r;
}

} // namespace ferramentas

#else

namespace ferramentas {

bool leituraParadoxDisponivel() { return false; }

Resultado CorrigirCBO(db::Transaction&, const QString&)
{
    throw std::runtime_error("Esta instalação foi construída sem a leitura de tabelas Paradox (pxlib).");
}

} // namespace ferramentas

#endif
