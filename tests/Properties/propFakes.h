/*
 * Lets property tests run on objects whose values sit in plain maps. A TFakeObject brings rows; on
 * its first call TFakeHolder::BuildCategories files a node for each row under its category and
 * group, and the nodes read and write the object's maps, with Set as the way in for writes. The
 * holder counts are static and run on from test to test. The sink and the recorder put themselves
 * in place when constructed and withdraw when destroyed, so their lifetime bounds what they
 * collect.
 */
#pragma once
// Fake model objects and holders for the property tests: an object carries
// named values; its holder describes them by a small table of rows.

#include "Framework/UpdateManager.h"
#include "Properties/propHolders.h"
#include "Properties/propProviders.h"
#include "Properties/propStdProperties.h"
#include "Utils/utlAssert.h"
#include "Utils/utlMessageSink.h"

#include <map>
#include <string>
#include <vector>

namespace sy::test
{

// One row of a fake holder's tree.
struct TFakeRow
{
    std::string Category; // "Std" or "Prototype"
    std::string Group;
    std::string Key;
    std::uint8_t Visibility = 2;
    bool ReadOnly = false;
};

class TFakeObject : public TObject, public IObservedSubjectAggregate
{
    SY_CLASS(TFakeObject, TObject)

    TFakeObject(std::string name, std::vector<TFakeRow> rows) : Name(std::move(name)), Rows(std::move(rows))
    {
    }
    // Runs while Name, Rows and Values still exist, so observers can read them.
    ~TFakeObject() override { fSubject.NotifyDestroying(this); }
    IObservedSubject* GetObservedSubject() override { return fSubject.Get(); }

    std::string Name;
    std::vector<TFakeRow> Rows;
    std::map<std::string, std::string> Values;
    // A key present here, even with an empty list, makes its row a combo, so it must be filled in
    // before BuildCategories runs.
    std::map<std::string, std::vector<std::string>> Items;
    // what the setters received, in order: "key=value"
    std::vector<std::string>* Log = nullptr;

private:
    TAggregatedSubject fSubject;
};

// A class of its own, to test look-ups by exact class.
class TFakeDerived : public TFakeObject
{
    SY_CLASS(TFakeDerived, TFakeObject)
    using TFakeObject::TFakeObject;
};

class TOtherObject : public TObject
{
    SY_CLASS(TOtherObject, TObject)
};

class TFakeHolder : public TExtensiblePropertyHolder
{
    SY_CLASS(TFakeHolder, TExtensiblePropertyHolder)

    TFakeHolder(TObject* object, TCustomPropertyProvider* provider)
        : TExtensiblePropertyHolder(object, provider)
    {
        ++Created;
    }
    ~TFakeHolder() override { ++Destroyed; }

    void BuildCategories() override
    {
        // Rows added after the first build are not picked up.
        if (fBuilt)
            return;
        ++Builds;
        // The cast is unchecked: the holder's object must be a TFakeObject, so a TOtherObject must
        // not get this far.
        auto* object = static_cast<TFakeObject*>(Object());
        for (const TFakeRow& row : object->Rows)
        {
            // Looked up before it is created, so rows can share it: two rows with "Std" and "WALL"
            // give one category, one group and two nodes.
            TPropertyGroupCategory* category = fCategories.FindByKey(row.Category);
            if (!category)
                category =
                    fCategories.Add(std::make_unique<TPropertyGroupCategory>(row.Category, row.Category, ""));
            TPropertyGroup* group = category->Groups().FindByKey(row.Group);
            if (!group)
                group = category->Groups().Add(std::make_unique<TPropertyGroup>(
                    row.Group, TPropertyCaption(row.Group + " caption"), TPropertyHint("")));
            TPropertyNode* node = nullptr;
            const std::string key = row.Key;
            if (object->Items.count(key))
            {
                auto* property = new TComboProperty(key, TPropertyHint(key + " hint"),
                                                    TPropertyCaption(key + " caption"), nullptr, 0);
                // The callbacks hold the object by plain pointer and the key by copy, so the
                // object must outlive the calls while the row need not. The items are fetched at
                // each call, not at build time.
                node = new TComboPropertyNode(
                    property, this, [object, key] { return object->Values[key]; },
                    [object, key](const std::string& v) { Set(object, key, v); },
                    [object, key](std::vector<std::string>& items, TPropertyUnit*)
                    { items = object->Items[key]; });
            }
            else
            {
                auto* property = new TStringProperty(key, TPropertyHint(key + " hint"),
                                                     TPropertyCaption(key + " caption"));
                node = TStdPropertyNode::CreateString(
                    property, this, [object, key] { return object->Values[key]; },
                    [object, key](const std::string& v) { Set(object, key, v); });
            }
            node->Property()->SetVisibility(row.Visibility);
            node->Property()->SetReadOnly(row.ReadOnly);
            // Hands the node over to the group, which holds it from here on. The empty second
            // argument appends it, so nodes keep the order of the rows.
            static_cast<TProperty*>(node->Property())->AddToGroups({group}, "", node);
        }
        fBuilt = true;
    }

    static void Set(TFakeObject* object, const std::string& key, const std::string& value)
    {
        // The value is stored even without a log. An object w1 given HEIGHT 3 logs "w1.HEIGHT=3",
        // so several objects can share one log.
        object->Values[key] = value;
        if (object->Log)
            object->Log->push_back(object->Name + "." + key + "=" + value);
    }

    static inline int Created = 0;
    static inline int Destroyed = 0;
    static inline int Builds = 0;
};

// Collects the messages the core shows to the user.
class TRecordingSink : public IMessageSink
{
public:
    // SetMessageSink returns the sink in place before, which the destructor puts back; nested
    // sinks must therefore end in reverse order.
    TRecordingSink() : fPrevious(SetMessageSink(this)) {}
    ~TRecordingSink() override { SetMessageSink(fPrevious); }
    TRecordingSink(const TRecordingSink&) = delete;
    TRecordingSink& operator=(const TRecordingSink&) = delete;
    void ShowMessage(const std::string& text) override { Messages.push_back(text); }
    // errors are messages too, and noted apart (they show the error icon)
    void ShowError(const std::string& text) override
    {
        Messages.push_back(text);
        Errors.push_back(text);
    }
    std::vector<std::string> Messages;
    std::vector<std::string> Errors;

private:
    IMessageSink* fPrevious;
};

// Records the notifications of an observed subject by class name.
class TNotificationRecorder : public TObject
{
    SY_CLASS(TNotificationRecorder, TObject)

    explicit TNotificationRecorder(IObservedSubject* subject) : fSubject(subject)
    {
        // The callback captures this, and the second argument is the key by which the destructor
        // removes it.
        fSubject->AddObserver(
            [this](TObject*, TObservedSubjectNotification& n) { Names.push_back(n.ClassName()); }, this);
    }
    ~TNotificationRecorder() override
    {
        // The subject may have ended before the recorder.
        if (fSubject)
            fSubject->RemoveObserver(this);
    }
    TNotificationRecorder(const TNotificationRecorder&) = delete;
    TNotificationRecorder& operator=(const TNotificationRecorder&) = delete;

    std::vector<std::string> Names;

private:
    TInterfaceRef<IObservedSubject> fSubject;
};

} // namespace sy::test
