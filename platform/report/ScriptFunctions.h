#pragma once

#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <functional>
#include <memory>

// Functions and procedures that a program adds to the script language of report templates.
// The program hands its table to each run (GenerateOptions::functions) and to the designer
// (DesignTarget::scriptFunctions); a run sees the functions of the table it was handed.
namespace report {

class ScriptFunction
{
public:
    virtual ~ScriptFunction() = default;
    // The heading under which the designer lists the function.
    virtual QString category() const { return QStringLiteral("Functions"); }
    // The declaration shown in the designer, e.g. "function Name(sText : string) : string;".
    virtual QString signature() const = 0;
    // A function answers a value; a procedure does not.
    virtual bool isFunction() const = 0;
    virtual bool hasParams() const = 0;
    // Called when a script calls the name. The parameters come by position (0 is the first);
    // a function writes its result at the position after its last parameter.
    virtual void execute(QVariantList &params) = 0;
};

using ScriptFunctionFactory = std::function<std::unique_ptr<ScriptFunction>()>;

struct ScriptFunctionInfo
{
    QString name;
    QString category;
    QString signature;
    bool isFunction = false;
    bool hasParams = false;
};

class ScriptFunctions
{
public:
    // A second function of a name replaces the first.
    void add(const QString &name, ScriptFunctionFactory factory);
    bool contains(const QString &name) const;
    QStringList names() const;
    // A new function object, or null when the table has no function of that name.
    std::unique_ptr<ScriptFunction> create(const QString &name) const;
    // Every function of the table, by category and name: the designer's function list.
    QList<ScriptFunctionInfo> list() const;

private:
    QMap<QString, ScriptFunctionFactory> m_functions;
};

} // namespace report
