#pragma once

// A published property of an appearance object: a getter, and a setter that
// stores only a different value and then calls the class's Changed().
#define MQ_PROPERTY(Type, Name, initial)                                                                               \
public:                                                                                                                \
    Type Name() const { return f##Name##_; }                                                                           \
    void Set##Name(const Type& value)                                                                                  \
    {                                                                                                                  \
        if (f##Name##_ == value)                                                                                       \
            return;                                                                                                    \
        f##Name##_ = value;                                                                                            \
        Changed();                                                                                                     \
    }                                                                                                                  \
                                                                                                                       \
private:                                                                                                               \
    Type f##Name##_ = initial;
